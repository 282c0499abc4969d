/*
 * Reads a number off the start of a text, rounds it into a fixed-width integer, and formats and
 * cleans up text. textToNumber() gives a finite value whatever the text, and roundInto() holds its
 * argument to the target's range, so a number too large ends at a limit instead of overflowing.
 */
#include "text/text_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace text {

long double textToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Covers empty and blank text, "abc", a lone sign and a lone point.
  if (digits == 0) return 0;
  // Marked before the exponent is tried, so "1e" still reads as 1.
  size_t end = i;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits > 0) end = j;
  }
  // A whole number of up to 18 digits is exact in a long double, as strtold would give it
  // (a minus zero too); drop files are full of them, and strtold is a deep, cold call.
  const bool negative = text[start] == '-';
  const size_t first = start + ((negative || text[start] == '+') ? 1 : 0);
  // The lengths match only when neither a point nor an exponent was taken: "1.5" spans 3
  // characters but has 2 digits.
  if (end - first == digits && digits <= 18) {
    unsigned long long whole = 0;
    std::from_chars(text.data() + first, text.data() + end, whole);
    const auto value = static_cast<long double>(whole);
    // Negated as a floating value, because an integer zero would lose the sign of "-0".
    return negative ? -value : value;
  }
  // strtold needs a terminating NUL, which a string_view does not promise; the copy also ends the
  // number at the point found above.
  std::string number(text.substr(start, end - start));
  for (char& c : number)
    if (c == 'd' || c == 'D') c = 'e';
  long double value = std::strtold(number.c_str(), nullptr);
  if (!std::isfinite(value))
    return value < 0 ? -std::numeric_limits<long double>::max()
                     : std::numeric_limits<long double>::max();
  return value;
}

namespace {
template <typename T>
T roundInto(long double value) {
  // NaN fails both range checks below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  long double r = std::nearbyintl(value);  // the default rounding mode: halves to even
  // Range is checked after rounding and before the cast, since converting an out-of-range value is
  // undefined.
  if (r < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (r > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
}  // namespace

int16_t toInt16(long double value) { return roundInto<int16_t>(value); }
int32_t toInt32(long double value) { return roundInto<int32_t>(value); }

std::string plainNumber(long long value) { return std::to_string(value); }

std::string leadingBlankNumber(long long value) {
  // The blank takes the place of the minus sign: 110 gives " 110", -10 gives "-10".
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string numberItem(long long value) { return leadingBlankNumber(value) + " "; }

std::string trimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  // For text that is all blanks b has reached e, so the result is empty.
  return std::string(text.substr(b, e - b));
}

std::string trimLeadingBlanks(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return std::string(text.substr(b));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCase(c);
  return out;
}

std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Unsigned, so that bytes from 128 up don't turn negative where char is signed and get
    // replaced as control codes.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  return shown;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerCase(c);
  return out;
}

}  // namespace text
