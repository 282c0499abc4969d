#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The kit's text-to-number rule: leading blanks skipped, then the decimal number at the
// start (sign, digits, point, fraction, exponent) as far as it goes; 0 when there is none.
long double textToNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour, kept inside the field's width.
int16_t toInt16(long double value);
int32_t toInt32(long double value);
inline int16_t textToInt16(std::string_view text) { return toInt16(textToNumber(text)); }
inline int32_t textToInt32(std::string_view text) { return toInt32(textToNumber(text)); }

// "110", "-5"
std::string plainNumber(long long value);
// " 110", "-5": a blank stands where a minus sign would.
std::string leadingBlankNumber(long long value);
// " 110 ", "-5 ": the number item of the PC BASIC PRINT statement.
std::string numberItem(long long value);

// Blanks (character 32 only) removed from both ends.
std::string trimBlanks(std::string_view text);
// Blanks (character 32 only) removed from the start.
std::string trimLeadingBlanks(std::string_view text);
// ASCII letters only: the bytes above 127 are CP437 characters, not Latin letters.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string upperCase(std::string_view text);
// Control bytes (below 32, and 127) shown as '?': text from outside written where a sysop reads
// it on a terminal must not act on that terminal.
std::string printable(std::string_view text);
std::string lowerCase(std::string_view text);

}  // namespace text
