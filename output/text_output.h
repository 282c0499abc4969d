#pragma once

#include <string>

#include "output/kit.h"

namespace output {

// fgCode + bgCode is always one 10-character select-graphic-rendition sequence.
void colorCodes(const Kit& kit, int fgColor, int bgColor, std::string& fgCode, std::string& bgCode);
// The two as one string.
std::string colorSequence(const Kit& kit, int fgColor, int bgColor);

// The bytes showText sends for a call, computed from the state alone; it updates cursorRow and
// cursorColumn as showText does, but sends nothing and leaves literalText alone.
struct ShownText {
  std::string output;  // O: what goes to the console and, with the bell, to the caller
  std::string plain;   // P: the text without markup
  int row = 1;         // where O is placed on the screen
  int column = 1;
};
ShownText buildShowText(Kit& kit, std::string text, int fgColor, int bgColor, int blink, int row,
                        int column, int centered, int letterCase);

void showText(Kit& kit, const std::string& text, int fgColor, int bgColor, int blink, int bell,
              int row, int column, int newLine, int centered, int letterCase);

void newLines(Kit& kit, int count);

}  // namespace output
