#pragma once

// A fresh temporary directory that is the current directory for the length of one test, so
// the routines under test find and write their files there by bare name, through `files`.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/fake_file_system.h"

namespace testing_support {

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/sprizzle-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // Writes a file, making the directories of its path first.
  static void put(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path(name);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool exists(const std::string& name) { return std::filesystem::exists(name); }

  std::filesystem::path dir_, old_;
  // The file system the code under test is given: this directory, failing where a test says.
  FakeFileSystem files;
};

}  // namespace testing_support
