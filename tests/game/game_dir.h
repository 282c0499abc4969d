#pragma once

// A scratch game directory made current for each test, helpers to lay files down and look at
// them byte for byte, and a fake machine to go with it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/fake_platform.h"

namespace testing_support {

class GameDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/sprizzle-game-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  bool has(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::string contents(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Every file of the directory but the lock, by name, with its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name != "sprizzle.lck") files[name] = contents(name);
    }
    return files;
  }

  std::filesystem::path dir_, old_;
};

// The same with a fake machine whose clock reads 07-04-1994 14:03:22.
class GameKitTest : public GameDirTest {
 protected:
  TestKit tk;
};

}  // namespace testing_support
