#pragma once

// A fresh temporary directory that is the current directory for the length of one test, so the
// file wrappers of the drop-file routines work on files the test wrote there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dropfiles_test {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/sprizzle-dropfiles-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  static void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_, old_;
};

// Lines joined with CR LF, as a BBS writes them.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Numbered line edits applied to a fixture, counted from 1.
struct LineEdit {
  int line;
  std::string text;
};

inline std::vector<std::string> edited(std::vector<std::string> lines,
                                       const std::vector<LineEdit>& edits) {
  for (const auto& e : edits) lines.at(static_cast<size_t>(e.line - 1)) = e.text;
  return lines;
}

}  // namespace dropfiles_test
