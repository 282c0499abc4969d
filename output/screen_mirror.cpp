/*
 * Keeps a model of the caller's text rows by interpreting the same bytes the terminal gets, and
 * turns that model back into bytes on request. feed sorts its input into escape sequences, control
 * bytes and printable characters; these move the cursor, change the pen or write cells, so the
 * bytes must arrive in sending order. Cell storage stays unset while blank_ is true, and code that
 * touches the cells goes through rows() or checks blank_ first.
 */
#include "output/screen_mirror.h"

#include <algorithm>
#include <new>
#include <vector>

namespace output {

namespace {

// ANSI colour numbers 0..7 (red before blue) as PC colours and back.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An empty or missing number reads as 0, so the result has at least one entry: "" gives {0}, "5;"
// gives {5, 0}. The cap at 9999 keeps long digit runs from overflowing int.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> out(1, 0);
  for (char c : parameters) {
    if (c == ';')
      out.push_back(0);
    else if (c >= '0' && c <= '9')
      out.back() = std::min(out.back() * 10 + (c - '0'), 9999);
  }
  return out;
}

// The leading 0 drops bold and blink left by the previous colour. kAnsiToPc is its own inverse, so
// it serves this direction too: fg 12 on bg 1 gives 0;1;31;44.
std::string sgr(int fg, int bg, bool blink) {
  std::string s = "\x1b[0";
  if (fg > 7) s += ";1";
  if (blink) s += ";5";
  s += ";3" + std::to_string(kAnsiToPc[fg & 7]) + ";4" + std::to_string(kAnsiToPc[bg & 7]) + "m";
  return s;
}

}  // namespace

ScreenMirror::Rows& ScreenMirror::rows() {
  if (blank_) {
    // Starts the array's lifetime and sets every cell to its default; no cell may be read before
    // this.
    new (&cells_.rows) Rows();
    blank_ = false;
  }
  return cells_.rows;
}

void ScreenMirror::erase(int fromRow, int fromColumn, int toRow, int toColumn) {
  // Blanks in the resting colours on a blank screen change nothing.
  if (blank_ && pen_.bg == 0) return;
  Rows& cells = rows();
  for (int r = fromRow; r <= toRow; ++r)
    for (int c = (r == fromRow ? fromColumn : 1); c <= (r == toRow ? toColumn : kColumns); ++c)
      cells[r - 1][c - 1] = Cell{' ', 7, pen_.bg, false};
}

void ScreenMirror::lineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // The caller's screen scrolls; the mirror keeps its text rows in step.
  if (blank_ && pen_.bg == 0) return;
  Rows& cells = rows();
  std::rotate(cells.begin(), cells.begin() + 1, cells.end());
  cells[kRows - 1].fill(Cell{' ', 7, pen_.bg, false});
}

// A character in column 80 leaves the cursor there, and the wrap waits for the next printable one.
// A line end sent after a full row therefore moves down one row, not two.
void ScreenMirror::put(uint8_t ch) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    column_ = 1;
    lineFeed();
  }
  rows()[row_ - 1][column_ - 1] = Cell{ch, pen_.fg, pen_.bg, pen_.blink};
  if (column_ < kColumns)
    ++column_;
  else
    pendingWrap_ = true;
}

void ScreenMirror::sequence(char final, std::string_view parameters) {
  const std::vector<int> n = numbers(parameters);
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::clamp(n[0], 1, kRows);
      column_ = std::clamp(n.size() > 1 ? n[1] : 1, 1, kColumns);
      pendingWrap_ = false;
      break;
    case 'C':
      column_ = std::min(column_ + std::max(n[0], 1), kColumns);
      pendingWrap_ = false;
      break;
    case 'm':
      // Codes apply left to right: 0;1;31 resets to 7, brightens to 15, then keeps the bright bit
      // and ends at 12.
      for (int p : n) {
        if (p == 0) {
          pen_ = Cell{};
        } else if (p == 1) {
          pen_.fg = static_cast<uint8_t>(pen_.fg | 8);
        } else if (p == 5) {
          pen_.blink = true;
        } else if (p >= 30 && p <= 37) {
          pen_.fg = static_cast<uint8_t>((pen_.fg & 8) | kAnsiToPc[p - 30]);
        } else if (p >= 40 && p <= 47) {
          pen_.bg = kAnsiToPc[p - 40];
        }
      }
      break;
    case 'J':
      if (n[0] == 2) erase(1, 1, kRows, kColumns);
      break;
    case 'K':
      if (n[0] == 0) erase(row_, column_, row_, kColumns);
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      row_ = savedRow_;
      column_ = savedColumn_;
      pendingWrap_ = false;
      break;
    default:
      break;
  }
}

void ScreenMirror::feed(std::string_view bytes) {
  // Declared out here because bytes may view it for the rest of the call.
  std::string joined;
  if (!partial_.empty()) {
    joined = partial_ + std::string(bytes);
    partial_.clear();
    bytes = joined;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1b) {
      if (i + 1 >= bytes.size()) {
        partial_ = std::string(bytes.substr(i));
        return;
      }
      if (bytes[i + 1] != '[') continue;
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end >= bytes.size()) {
        // Kept from the escape byte on, so the next feed parses the sequence again from its start.
        partial_ = std::string(bytes.substr(i));
        return;
      }
      sequence(bytes[end], bytes.substr(i + 2, end - i - 2));
      i = end;
    } else if (b == '\r') {
      column_ = 1;
      pendingWrap_ = false;
    } else if (b == '\n') {
      pendingWrap_ = false;
      lineFeed();
    } else if (b == '\b') {
      if (column_ > 1) --column_;
      pendingWrap_ = false;
    } else if (b == '\f') {
      erase(1, 1, kRows, kColumns);
      row_ = column_ = 1;
    } else if (b >= 32) {
      put(b);
    }
  }
}

std::string ScreenMirror::repaint(int row, int column) const {
  std::string out;
  bool penSet = false;
  Cell pen;
  // A blank screen paints no cell.
  for (int r = 1; r <= (blank_ ? 0 : kRows); ++r) {
    int next = 0;  // the column the terminal's cursor stands at on this row, 0 when unknown
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = cells_.rows[r - 1][c - 1];
      // Leaves next behind, so the next painted cell gets its own cursor move.
      if (cell.ch == ' ' && cell.bg == 0) continue;
      if (next != c) out += "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
      // A blank shows only its background, so it keeps whatever foreground is set.
      const bool same = penSet && cell.bg == pen.bg && cell.blink == pen.blink &&
                        (cell.fg == pen.fg || cell.ch == ' ');
      if (!same) {
        out += sgr(cell.fg, cell.bg, cell.blink);
        pen = cell;
        penSet = true;
      }
      out += static_cast<char>(cell.ch);
      next = c + 1;
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  return out;
}

}  // namespace output
