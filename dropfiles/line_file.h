#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dropfiles {

// What reading a line beyond the last one of the file means.
enum class AtEnd {
  kFail,  // a run-time failure (Input Past End)
  kStop,  // reading stops; the lines not read are empty
};

enum class Blanks { kTrim, kKeep };

// Lines 1 to the count asked for, as a line file's reader stores them.
class LineTable {
 public:
  LineTable(std::vector<std::string> lines, int linesInFile)
      : lines_(std::move(lines)), linesInFile_(linesInFile) {}
  // Line `number` counted from 1; empty when the file ended before it.
  const std::string& operator[](int number) const { return lines_.at(number - 1); }
  int count() const { return static_cast<int>(lines_.size()); }
  // How many of them the file held.
  int linesInFile() const { return linesInFile_; }

 private:
  std::vector<std::string> lines_;
  int linesInFile_;
};

// Splits a line file's bytes into lines 1 to `count`. A line ends with CR LF (or a lone CR or
// LF, as a file edited on this side may have it); a Ctrl-Z ends the file, as on DOS. With
// AtEnd::kFail a file of fewer lines throws errors::KitError(Input Past End) naming `path`.
// A file holding a NUL byte (UTF-16 text, random bytes), or a line longer than kLongestLine,
// is no line file: Input Past End too, before any line is used.
LineTable parseLines(std::string_view bytes, int count, AtEnd atEnd, const std::string& path,
                     int errorLine, Blanks blanks = Blanks::kTrim);

// Longer than any line a BBS writes by far; a longer one is a damaged or planted file.
inline constexpr size_t kLongestLine = 4096;

// The start-up's "Error reading " + path when the file holds fewer than `minimum` bytes.
void checkMinimumSize(std::string_view bytes, size_t minimum, const std::string& path);

// The lines in order, each followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace dropfiles
