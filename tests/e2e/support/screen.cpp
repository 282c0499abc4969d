/*
 * Keeps a terminal emulator between the raw bytes from the door and the questions a test asks
 * about the picture. Fed bytes go to the log as they came, then to libvterm as UTF-8, translated
 * first if the screen uses the PC character set. Lookups by text, row or position are built on
 * reading single cells, which is where libvterm's zero-based positions and colours become the
 * door's. Answers of the emulated terminal collect on the side until they are taken.
 */
#include "e2e/support/screen.h"

#include <vterm.h>

#include <stdexcept>
#include <vector>

#include "e2e/support/cp437.h"

namespace e2e {

namespace {

// SGR colour numbers 0..7 (red before blue) as PC colour indices (blue before red).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// -1 for a colour the PC cannot show (true colour, the 256-colour cube).
int pcColour(const VTermColor& colour, bool foreground, bool bold) {
  int pc;
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour))
    pc = 7;
  else if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour))
    pc = 0;
  else if (!VTERM_COLOR_IS_INDEXED(&colour))
    return -1;
  else if (colour.indexed.idx < 8)
    pc = kAnsiToPc[colour.indexed.idx];
  else if (colour.indexed.idx < 16)
    pc = kAnsiToPc[colour.indexed.idx - 8] + 8;
  else
    return -1;
  // Bold lifts a dark foreground to its bright partner: SGR red, index 1, is PC 4 and becomes 12.
  // Index 9 is already 12 and is not raised again.
  if (foreground && bold && pc < 8) pc += 8;
  return pc;
}

}  // namespace

Screen::Screen(Encoding encoding, int rows, int columns)
    : encoding_(encoding), rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  // Bytes for a PC-character-set screen are translated before they get here.
  vterm_set_utf8(vterm_, 1);
  // libvterm holds on to this pointer for its callback, so the object must stay at its address.
  vterm_output_set_callback(vterm_, &Screen::onOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vterm_); }

void Screen::onOutput(const char* bytes, size_t length, void* user) {
  static_cast<Screen*>(user)->replies_.append(bytes, length);
}

void Screen::feed(std::string_view bytes) {
  // Logged before translation, so offsets into the log count the bytes as received.
  log_.append(bytes);
  if (encoding_ == Encoding::kCp437) {
    std::string translated = cp437ToUtf8(bytes);
    vterm_input_write(vterm_, translated.data(), translated.size());
  } else {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
  }
}

Cell Screen::cell(int row, int column) const {
  Cell result;
  VTermScreenCell raw{};
  // A position off the screen reads as a blank in default colours, so callers may run past an edge
  // without a check.
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw)) {
    result.text = " ";
    return result;
  }
  // One cell can hold several code points, a letter with combining marks for instance, and they
  // are joined into one text.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
    appendUtf8(result.text, raw.chars[i]);
  if (result.text.empty()) result.text = " ";
  result.bold = raw.attrs.bold;
  result.blink = raw.attrs.blink;
  result.fg = pcColour(raw.fg, true, result.bold);
  result.bg = pcColour(raw.bg, false, false);
  return result;
}

std::string Screen::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) out += cell(row, c).text;
  return out;
}

std::string Screen::rowText(int row) const {
  std::string out = text(row, 1, columns_);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::optional<Position> Screen::find(std::string_view wanted) const {
  for (int row = 1; row <= rows_; ++row) {
    std::string line;
    // A cell may take several bytes in UTF-8, so the byte offset where each one starts is kept to
    // turn a match back into a column. After a two-byte character in column 1, column 2 starts at
    // offset 2.
    std::vector<size_t> starts;
    for (int c = 1; c <= columns_; ++c) {
      starts.push_back(line.size());
      line += cell(row, c).text;
    }
    // Rows are searched one at a time from the top, so a text that wraps onto the next row is not
    // found.
    size_t at = line.find(wanted);
    if (at == std::string::npos) continue;
    for (size_t c = 0; c < starts.size(); ++c)
      if (starts[c] == at) return Position{row, static_cast<int>(c) + 1};
  }
  return std::nullopt;
}

Position Screen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return Position{pos.row + 1, pos.col + 1};
}

// The swap empties the store, so each reply is handed out once.
std::string Screen::takeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

std::string Screen::dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = rowText(row);
    if (line.empty()) continue;
    out += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "\n";
  }
  return out.empty() ? "(blank screen)\n" : out;
}

}  // namespace e2e
