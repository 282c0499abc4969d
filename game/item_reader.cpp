#include "game/item_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/text_number.h"

namespace game {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ItemReader::atLineEnd() const { return pos_ >= text_.size() || isLineEnd(text_[pos_]); }

// CR LF, and a lone CR or LF from a file edited elsewhere.
void ItemReader::skipLineEnd() {
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

bool ItemReader::atEnd() const {
  for (size_t i = pos_; i < text_.size(); ++i)
    if (text_[i] != ' ' && !isLineEnd(text_[i])) return false;
  return true;
}

std::optional<std::string> ItemReader::item() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || isLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) return std::nullopt;

  std::string value;
  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    if (close == std::string_view::npos) {
      pos_ = text_.size();
      return std::nullopt;
    }
    value = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    value = std::string(text_.substr(start, pos_ - start));
  }
  if (pos_ < text_.size() && text_[pos_] == ',')
    ++pos_;
  else
    skipLineEnd();
  return value;
}

std::optional<std::string> ItemReader::line() {
  if (pos_ >= text_.size()) return std::nullopt;
  size_t start = pos_;
  while (!atLineEnd()) ++pos_;
  std::string value(text_.substr(start, pos_ - start));
  skipLineEnd();
  return value;
}

bool startsWithNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && isDigit(text[i])) return true;
  return i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
}

float numberValue(std::string_view text) { return static_cast<float>(text::textToNumber(text)); }

std::string quotedItem(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string numberItem(float value) {
  // Whole numbers as plain digits; anything else in the shortest form that reads back the same,
  // fixed or with an exponent, whichever is shorter (fixed on a tie). Written with printf and
  // checked with strtof, which the door links anyway: the library's own shortest-form writer
  // would add a tenth to the door's size and memory.
  if (value == std::trunc(value) && std::fabs(value) < 1e15f)
    return text::plainNumber(static_cast<long long>(value));
  const auto exact = static_cast<double>(value);
  char scientific[32];
  // "inf", "-inf", "nan", "-nan", as printf writes them.
  if (!std::isfinite(value)) {
    std::snprintf(scientific, sizeof scientific, "%.0e", exact);
    return scientific;
  }
  int digits = 1;
  // Nine significant digits always read back as the same float.
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, exact);
    if (std::strtof(scientific, nullptr) == value) break;
  }
  if (digits == 9) std::snprintf(scientific, sizeof scientific, "%.8e", exact);
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), exact);
  return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}

std::string recordLine(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out + "\r\n";
}

}  // namespace game
