#pragma once

#include <string>
#include <string_view>

#include "output/kit.h"
#include "output/screen.h"

namespace output {

// fgCode + bgCode is always one 10-character select-graphic-rendition sequence.
void colorCodes(const Kit& kit, int fgColor, int bgColor, std::string& fgCode, std::string& bgCode);
// The two as one string.
std::string colorSequence(const Kit& kit, int fgColor, int bgColor);

// The program's own text, whose colour spans are read. Anything showText is given as a plain
// string is data and is shown as it is, so that a caller's name or a file's line can never
// pick colours. Data may sit inside an own text (a BBS name inside its span): its characters
// never open or close a span and are never taken out.
class Markup {
 public:
  Markup() = default;
  explicit Markup(std::string_view ownText) { own(ownText); }
  Markup& own(std::string_view ownText);
  Markup& data(std::string_view data);
  Markup operator+(const Markup& after) const;

  // The text with kDataMark where each data character stands, and those characters in order.
  static constexpr char kDataMark = '\x01';
  const std::string& marked() const { return marked_; }
  const std::string& dataCharacters() const { return data_; }

 private:
  std::string marked_;
  std::string data_;
};

// The bytes showText sends for a call, computed from the state alone; it updates cursorRow and
// cursorColumn as showText does, but sends nothing and leaves literalText alone (which, set,
// turns the spans of an own text off for one showText call).
struct ShownText {
  std::string output;  // O: what goes to the console and, with the bell, to the caller
  std::string plain;   // P: the text without markup
  int row = 1;         // where O is placed on the screen
  int column = 1;
};

// How showText places and colours its text; a call names only what differs from white on
// black at the cursor: showText(kit, text, {.fgColor = kLightRed, .row = 23, .centered = true}).
struct TextOptions {
  int fgColor = kWhite;  // 0..15, or 16..31 to blink
  int bgColor = kBlack;
  bool blink = false;
  bool bell = false;  // to the caller, after the text
  int row = 0;        // 0: the cursor's row
  int column = 0;     // 0: the cursor's column
  bool newLine = false;
  bool centered = false;  // the plain text centred on the row
  int letterCase = 0;     // 1 upper case, -1 lower case, 0 as given
};

// The bell and the line end are showText's own; this computes only the placed text.
ShownText buildShowText(Kit& kit, const Markup& text, const TextOptions& options);
// Data, shown literally.
ShownText buildShowText(Kit& kit, std::string_view text, const TextOptions& options);

void showText(Kit& kit, const Markup& text, const TextOptions& options = {});
// Data, shown literally: no character of it is read as markup.
void showText(Kit& kit, std::string_view text, const TextOptions& options = {});

// A notice on the top row that must not be missed: blinking light red, centred, with the bell.
void showAlarm(Kit& kit, const std::string& text);

void newLines(Kit& kit, int count);

}  // namespace output
