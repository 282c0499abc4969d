/*
 * Converts between whole cents and money texts with integer arithmetic, so no rounding can creep
 * in. The writers take the sign off first and format the magnitude, because the remainder of a
 * negative number would be negative too. The padded picture form is built on the dollar form,
 * which is also the form the reader turns back into cents.
 */
#include "e2e/support/money_texts.h"

#include <cctype>

namespace e2e {

namespace {

std::string withThousands(Cents whole) {
  std::string digits = std::to_string(whole);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234 gets one at i = 1,
    // giving "1,234".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string moneyText(Cents amount) {
  Cents magnitude = amount < 0 ? -amount : amount;
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, 1, '0');
  return std::string(amount < 0 ? "-" : "") + "$" + withThousands(magnitude / 100) + "." + cents;
}

std::string pictureText(Cents amount) {
  std::string text = moneyText(amount);
  // The text must fit in 24 characters, as the subtraction is unsigned.
  return std::string(24 - text.size(), ' ') + text;
}

std::string plainAmount(Cents amount) {
  Cents magnitude = amount < 0 ? -amount : amount;
  std::string text = amount < 0 ? "-" : "";
  // The whole part is left out when it is zero and cents follow: 80 gives ".8", but 0 gives "0".
  if (magnitude / 100 != 0 || magnitude % 100 == 0) text += std::to_string(magnitude / 100);
  if (Cents cents = magnitude % 100; cents != 0) {
    std::string fraction = std::to_string(cents);
    if (fraction.size() < 2) fraction.insert(0, 1, '0');
    if (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

std::optional<Cents> centsOf(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text[0] != '$') return std::nullopt;
  text.remove_prefix(1);
  size_t point = text.find('.');
  if (point == std::string_view::npos || text.size() != point + 3 || point == 0)
    return std::nullopt;
  Cents whole = 0;
  for (char c : text.substr(0, point)) {
    if (c == ',') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    whole = whole * 10 + (c - '0');
  }
  Cents cents = 0;
  for (char c : text.substr(point + 1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  Cents value = whole * 100 + cents;
  return negative ? -value : value;
}

}  // namespace e2e
