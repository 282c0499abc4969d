#pragma once

// A fresh temporary directory that is the current directory for the length of one test, so the
// file wrappers of the drop-file routines work on files the test wrote there.

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/text_bytes.h"

namespace dropfiles_test {

using ScratchDir = testing_support::ScratchDirTest;

// Lines joined with CR LF, as a BBS writes them.
using testing_support::crlfLines;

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
