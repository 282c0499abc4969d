#include "game/money.h"

#include <cmath>
#include <limits>

#include "text/text_number.h"

namespace game {

namespace {

// The magnitude of a count as unsigned, so that the most negative count has one too.
uint64_t magnitude(int64_t count) {
  return count < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(count)
                   : static_cast<uint64_t>(count);
}

std::string withThousands(uint64_t whole) {
  std::string digits = std::to_string(whole);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

Money Money::fromNumber(long double value) {
  if (std::isnan(value)) return Money();
  // nearbyintl keeps the default rounding mode: to nearest, halves to the even neighbour.
  long double count = std::nearbyintl(value * 10000.0L);
  constexpr long double kLowest = static_cast<long double>(std::numeric_limits<int64_t>::min());
  // 2^63 itself is beyond the type; every long double below it converts.
  constexpr long double kBeyond = -kLowest;
  if (count < kLowest) return Money(std::numeric_limits<int64_t>::min());
  if (count >= kBeyond) return Money(std::numeric_limits<int64_t>::max());
  return Money(static_cast<int64_t>(count));
}

Money Money::fromText(const std::string& text) { return fromNumber(text::textToNumber(text)); }

std::string pictureText(Money amount) {
  // Halfway between two cents goes away from zero.
  uint64_t units = magnitude(amount.count());
  uint64_t cents = units / 100 + (units % 100 >= 50 ? 1 : 0);
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, 1, '0');
  std::string text = "$" + withThousands(cents / 100) + "." + fraction;
  if (amount.count() < 0 && cents != 0) text.insert(0, 1, '-');
  constexpr size_t kWidth = 24;
  if (text.size() < kWidth) text.insert(0, kWidth - text.size(), ' ');
  return text;
}

std::string plainMoneyText(Money amount) {
  uint64_t units = magnitude(amount.count());
  uint64_t whole = units / 10000;
  std::string fraction = std::to_string(units % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

  std::string text = amount.count() < 0 ? "-" : "";
  if (whole != 0 || fraction.empty()) text += std::to_string(whole);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace game
