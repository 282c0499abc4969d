#pragma once

// Texts as bytes on the wire or on disk: lines joined the way a BBS writes them, and how often
// a sequence turns up in what was sent.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Lines joined with CR LF, each one ended by it.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// How many times part occurs in text, overlapping occurrences counted.
inline size_t occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace testing_support
