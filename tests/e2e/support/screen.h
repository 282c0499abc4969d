#pragma once

#include <optional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace e2e {

// How the bytes that reach a screen are to be read: a caller's terminal in the PC character
// set, or the sysop's console in UTF-8 (the door translates for a UTF-8 locale).
enum class Encoding { kCp437, kUtf8 };

struct Position {
  int row = 0;     // 1..25
  int column = 0;  // 1..80
  bool operator==(const Position&) const = default;
};

// One character cell as the PC would show it: colours as the 16 PC colour indices
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8..15 the bright
// ones); bold is folded into the foreground as the PC's high intensity.
struct Cell {
  std::string text;  // UTF-8; " " for an empty cell
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
};

// An 80 x 25 terminal fed with the bytes read from a pseudo-terminal master: what the person
// on that side would see, plus the raw bytes in the order they came.
class Screen {
 public:
  explicit Screen(Encoding encoding, int rows = 25, int columns = 80);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void feed(std::string_view bytes);

  // Rows and columns count from 1, as the door counts them.
  std::string text(int row, int column, int length) const;
  // The whole row without its trailing blanks.
  std::string rowText(int row) const;
  Cell cell(int row, int column) const;
  Position cursor() const;
  std::optional<Position> find(std::string_view text) const;
  bool contains(std::string_view text) const { return find(text).has_value(); }

  // Every byte received, untranslated.
  const std::string& log() const { return log_; }
  // What the terminal answered to queries (the cursor-position report), not yet taken.
  std::string takeReplies();

  // The rows that hold anything, numbered, for failure messages.
  std::string dump() const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  static void onOutput(const char* bytes, size_t length, void* user);

  Encoding encoding_;
  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string log_;
  std::string replies_;
};

}  // namespace e2e
