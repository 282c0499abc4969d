#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace output {

// What the door has put on the caller's text rows 1..23, kept from the very bytes it sends:
// enough to paint the screen again after something else took it over (the sysop's chat) or
// after the local display was off. It reads the sequences the door itself writes (cursor
// position, colours, erase display and line, save and restore cursor) and ignores the rest.
class ScreenMirror {
 public:
  static constexpr int kRows = 23, kColumns = 80;

  // Every cell starts as a blank in the resting colours (Cell's defaults), as an erase of the
  // whole screen leaves it.
  ScreenMirror() = default;

  void feed(std::string_view bytes);

  // Bytes that paint the remembered screen on a cleared one: every cell that is not a black
  // blank, in runs, each colour set once, then the cursor put at (row, column). Left on the
  // door's resting colour (reset) afterwards.
  std::string repaint(int row, int column) const;

 private:
  struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 7, bg = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
  };

  using Rows = std::array<std::array<Cell, kColumns>, kRows>;

  // The cells, with every one of them set from here on.
  Rows& rows();
  void erase(int fromRow, int fromColumn, int toRow, int toColumn);
  void sequence(char final, std::string_view parameters);
  void put(uint8_t ch);
  void lineFeed();

  // Not set until something other than blanks in the resting colours goes on the screen
  // (blank_ until then): a start that only clears the screen writes none of its 1840 cells
  // before the caller's first byte. A copy copies the bytes as they are.
  union Cells {
    Cells() {}
    Rows rows;
  } cells_;
  bool blank_ = true;
  Cell pen_{};
  int row_ = 1, column_ = 1;
  int savedRow_ = 1, savedColumn_ = 1;
  bool pendingWrap_ = false;
  // A sequence split between two sends.
  std::string partial_;
};

}  // namespace output
