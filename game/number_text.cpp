#include "game/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {

constexpr int kDigits = 7;

// The exponent part, at least two digits: "E+07", "E-08".
std::string exponentText(int exponent) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::string("E") + (exponent < 0 ? "-" : "+") + digits;
}

}  // namespace

std::string numberText(float value) {
  const std::string sign = value < 0 ? "-" : " ";
  if (value == 0) return " 0";
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN" : "Inf");

  // The value rounded once to seven significant digits: d.dddddde+XX.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, std::fabs(static_cast<double>(value)));
  std::string text(buffer);
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // The plain form is used whenever it needs no more digits than the precision holds.
  if (exponent >= 0 && exponent < kDigits) {
    if (count <= exponent + 1) return sign + digits + std::string(exponent + 1 - count, '0');
    return sign + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  if (exponent < 0 && -exponent - 1 + count <= kDigits)
    return sign + "." + std::string(-exponent - 1, '0') + digits;

  std::string mantissa = digits.substr(0, 1);
  if (count > 1) mantissa += "." + digits.substr(1);
  return sign + mantissa + exponentText(exponent);
}

}  // namespace game
