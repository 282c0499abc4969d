// The colour markup: buildShowText and showText on the fake machine for any text and any
// arguments. The plain form is never longer than the text, the cursor stays on the door's
// screen, every colour sequence is 10 characters, no span is left unprocessed, and what
// showText sends and shows is exactly what buildShowText computed.
//
// Input: 13 bytes of arguments and state (each a signed byte), then the text:
//   fgColor bgColor blink bell(+2: newLine) row column centered letterCase ansiColor
//   ansiTerminal literalText cursorRow cursorColumn

#include <algorithm>

#include "fuzz_support.h"
#include "output/text_output.h"
#include "support/fake_platform.h"

namespace {

constexpr size_t kHeader = 13;
constexpr std::string_view kCodes = "@^|{}~`";

int signedByte(const uint8_t* data, size_t at) { return static_cast<int8_t>(data[at]); }

struct Arguments {
  int fgColor, bgColor, blink, bell, row, column, centered, letterCase;
};

void setState(dropfiles::DoorState& ds, const uint8_t* data) {
  ds.ansiColor = static_cast<int16_t>(data[8] & 1 ? -1 : 0);
  ds.ansiTerminal = static_cast<int16_t>(data[9] & 1 ? -1 : signedByte(data, 9));
  ds.literalText = static_cast<int16_t>(data[10] & 1);
  ds.cursorRow = static_cast<int16_t>(signedByte(data, 11));
  ds.cursorColumn = static_cast<int16_t>(signedByte(data, 12));
  ds.crlf = "\r\n";
}

void checkColorCodes(testing_support::TestKit& kit, int fg, int bg) {
  std::string fgCode, bgCode;
  output::colorCodes(kit.kit, fg, bg, fgCode, bgCode);
  const std::string sequence = fgCode + bgCode;
  fuzz::require(sequence.size() == 10, "a colour sequence is 10 characters", sequence);
  fuzz::require(sequence.compare(0, 2, "\x1b[") == 0 && sequence.back() == 'm',
                "a colour sequence is one select-graphic-rendition");
  if (kit.ds.ansiColor == 0)
    fuzz::require(sequence == "\x1b[1;37;40m", "no colour is white on black");
}

void checkShown(const testing_support::TestKit& kit, const output::ShownText& shown,
                const std::string& text, const Arguments& a, int literalText) {
  const auto& ds = kit.ds;
  fuzz::require(shown.plain.size() <= text.size(), "the plain form is never longer than the text");
  fuzz::require(ds.cursorRow >= 1 && ds.cursorRow <= 23, "the row stays within 1..23");
  fuzz::require(ds.cursorColumn >= 1 && ds.cursorColumn <= 80, "the column stays within 1..80");
  fuzz::require(shown.row >= 1 && shown.row <= 23 && shown.column >= 1 && shown.column <= 80,
                "the text is placed on the door's screen");
  fuzz::require(ds.cursorRow == shown.row, "the row is where the text was placed");
  fuzz::require(
      ds.cursorColumn == std::min<int>(80, shown.column + static_cast<int>(shown.plain.size())),
      "the column advances by the plain form, to 80 at most");
  if (a.centered == 1 && shown.plain.size() <= 80) {
    const int spare = 80 - static_cast<int>(shown.plain.size());
    fuzz::require(shown.column == (spare <= 1 ? 1 : spare / 2), "a centred text is centred");
  } else if (a.column != 0) {
    fuzz::require(shown.column == std::clamp(a.column, 1, 80), "the column given is used, clamped");
  }
  if (a.row != 0)
    fuzz::require(shown.row == std::clamp(a.row, 1, 23), "the row given is used, clamped");

  if (ds.ansiTerminal != -1) {
    fuzz::require(shown.output == shown.plain, "a plain terminal gets the plain form only");
    return;
  }
  const std::string position =
      "\x1b[" + std::to_string(shown.row) + ";" + std::to_string(shown.column) + "f";
  fuzz::require(shown.output.compare(0, position.size(), position) == 0,
                "the text is positioned first");
  fuzz::require(shown.output.size() >= position.size() + 4 &&
                    shown.output.compare(shown.output.size() - 4, 4, "\x1b[0m") == 0,
                "the output ends with a reset");
  if (ds.ansiColor != -1) {
    fuzz::require(shown.output == position + shown.plain + "\x1b[0m",
                  "no colour sends the plain form");
    return;
  }
  if (literalText != 0) return;
  // Once the spans are processed no code character is left with a partner.
  const std::string body = shown.output.substr(position.size());
  for (char code : kCodes)
    fuzz::require(
        std::count(body.begin(), body.end(), code) <= std::count(text.begin(), text.end(), code) &&
            std::count(body.begin(), body.end(), code) <= 1,
        "no span is left unprocessed", std::string(1, code));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const Arguments a{signedByte(data, 0),
                    signedByte(data, 1),
                    data[2] & 1,
                    data[3] & 1,
                    signedByte(data, 4),
                    signedByte(data, 5),
                    signedByte(data, 6) & 3,
                    signedByte(data, 7) % 3};
  const std::string text = fuzz::bytesOf(data + kHeader, size - kHeader);

  testing_support::TestKit kit;
  setState(kit.ds, data);
  checkColorCodes(kit, a.fgColor, a.bgColor);

  const int literalText = kit.ds.literalText;
  output::TextOptions options{.fgColor = a.fgColor,
                              .bgColor = a.bgColor,
                              .blink = a.blink != 0,
                              .bell = a.bell != 0,
                              .row = a.row,
                              .column = a.column,
                              .centered = a.centered == 1,
                              .letterCase = a.letterCase};
  const output::ShownText shown = output::buildShowText(kit.kit, output::Markup(text), options);
  fuzz::require(kit.ds.literalText == literalText, "buildShowText leaves literalText alone");
  checkShown(kit, shown, text, a, literalText);

  // showText sends and shows the same bytes, the bell only to the caller, then the line end;
  // it clears literalText, and its cursor model is buildShowText's, moved to the next line.
  const bool newLine = (data[3] & 2) != 0;
  testing_support::TestKit shownKit;
  setState(shownKit.ds, data);
  shownKit.ds.screenDisplayOn = -1;
  shownKit.ds.localMode = 0;
  shownKit.line.opened = true;
  options.newLine = newLine;
  output::showText(shownKit.kit, output::Markup(text), options);
  // Past the last text row the caller gets one more line end.
  const std::string lineEnd = !newLine ? "" : kit.ds.cursorRow == 23 ? "\r\n\r\n" : "\r\n";
  fuzz::require(shownKit.line.sent == shown.output + (a.bell ? "\a" : "") + lineEnd,
                "the caller gets the output, the bell when asked, then the line end");
  fuzz::require(shownKit.console.written == shown.output, "the local screen gets the output");
  fuzz::require(shownKit.ds.literalText == 0, "showText clears literalText");
  if (newLine)
    fuzz::require(shownKit.ds.cursorRow == std::min(23, kit.ds.cursorRow + 1) &&
                      shownKit.ds.cursorColumn == 1,
                  "a new line goes to column 1 of the next row, row 23 at most");
  else
    fuzz::require(shownKit.ds.cursorRow == kit.ds.cursorRow &&
                      shownKit.ds.cursorColumn == kit.ds.cursorColumn,
                  "showText moves the cursor as buildShowText does");
  return 0;
}
