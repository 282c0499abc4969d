#pragma once

// The comma-separated item form of the game's text files (maint.dat, players.dat and the
// high-score files): ItemReader takes items, or whole lines, in order across line ends, and
// quotedItem, numberItem and recordLine make the texts the files are written with.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  // The next item: leading blanks and line ends are skipped; an item that starts with a double
  // quote runs to the next double quote and loses its quotes (anything after the closing quote
  // up to the next comma or line end is dropped); any other item ends at the next comma or line
  // end. Nullopt when nothing but blanks and line ends is left, or when a quoted item has no
  // closing quote.
  std::optional<std::string> item();

  // The rest of the current line, whole (commas, quotes and blanks included), and the line end
  // after it. Nullopt at the end of the text.
  std::optional<std::string> line();

  bool atEnd() const;

 private:
  bool atLineEnd() const;
  void skipLineEnd();

  std::string_view text_;
  size_t pos_ = 0;
};

// True when the text, after leading blanks, starts with a decimal number (an optional sign,
// then a digit, or a point and a digit).
bool startsWithNumber(std::string_view text);

// An item's value by its leading numeric text, 0 when there is none, as a single-precision
// quantity.
float numberValue(std::string_view text);

// "\"JOHN DOE\"": no escaping, the files' form has none.
std::string quotedItem(std::string_view text);

// The shortest decimal form without blanks: "0", "7", "400", "-3", "2.5".
std::string numberItem(float value);

// The items joined by single commas, then CR LF.
std::string recordLine(const std::vector<std::string>& items);

}  // namespace game
