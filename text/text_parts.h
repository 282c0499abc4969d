#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_number.h"

namespace text {

// Pieces of a text as the drop-file layouts name them: a text too short for the piece gives
// what it has, never an error.
inline std::string leftText(std::string_view text, size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

inline std::string rightText(std::string_view text, size_t count) {
  size_t n = std::min(count, text.size());
  return std::string(text.substr(text.size() - n));
}

// `count` characters from the 1-based position `start`.
inline std::string midText(std::string_view text, size_t start, size_t count) {
  if (start < 1 || start > text.size()) return std::string();
  return std::string(text.substr(start - 1, count));
}

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "14:32" gives 872: the number of the first two characters times 60 plus that of the last two.
inline int16_t minuteOfDayFrom(std::string_view hhmm) {
  return toInt16(textToNumber(leftText(hhmm, 2)) * 60 + textToNumber(rightText(hhmm, 2)));
}

// The number of the port "COM1" to "COM4" names, spelt just so; 0 for any other text.
inline int16_t comPortNumberOf(std::string_view name) {
  if (name.size() != 4 || !name.starts_with("COM") || name[3] < '1' || name[3] > '4') return 0;
  return static_cast<int16_t>(name[3] - '0');
}

// The "Y"/"N" spelling of a flag; any value other than 0 counts as yes.
inline std::string yesNoText(int16_t flag) { return flag != 0 ? "Y" : "N"; }

}  // namespace text
