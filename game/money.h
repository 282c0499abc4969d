#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Money: a signed 64-bit count of 1/10000 dollar. Adding and subtracting is exact; a number
// becomes money by x 10000 in extended precision, rounded once to the nearest count, ties to
// even.
class Money {
 public:
  constexpr Money() = default;
  static constexpr Money fromCount(int64_t count) { return Money(count); }
  static Money fromNumber(long double value);
  // "1.5" -> 1.5000; the leading-number rule of the game files.
  static Money fromText(const std::string& text);

  constexpr int64_t count() const { return count_; }
  // count / 10000 in extended precision, for arithmetic with quantities.
  long double toNumber() const { return static_cast<long double>(count_) / 10000.0L; }

  constexpr Money operator+(Money o) const { return Money(count_ + o.count_); }
  constexpr Money operator-(Money o) const { return Money(count_ - o.count_); }
  Money& operator+=(Money o) {
    count_ += o.count_;
    return *this;
  }
  Money& operator-=(Money o) {
    count_ -= o.count_;
    return *this;
  }
  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(int64_t count) : count_(count) {}
  int64_t count_ = 0;
};

// The picture "$$###,###,###,###,###.##": 24 characters, right-aligned, "$" before the first
// digit, commas between thousands, rounded to the cent, "-" before the "$" when negative.
std::string pictureText(Money amount);

// spzhigh.dat's plain form: no blank, no thousands separators, at most four decimals with
// trailing zeros dropped, no zero before the point (1.5, 100, .25, -.4).
std::string plainMoneyText(Money amount);

}  // namespace game
