// The test terminal itself: the other tests read colours and texts through it.
#include <gtest/gtest.h>

#include <ostream>

#include "e2e/support/screen.h"

namespace e2e {
namespace {

// Feeds escape sequences straight into a Screen, with no door running, and reads back cells,
// cursor, replies and log. The colour cases run through one parameterized test; the plain tests
// cover the cursor query, character sets and text search.
struct SgrCase {
  const char* name;
  const char* sgr;
  int fg;
  int bg;
  bool blink;
};

// Names the case in failure messages and test lists.
void PrintTo(const SgrCase& value, std::ostream* out) { *out << value.name; }

class ScreenColours : public ::testing::TestWithParam<SgrCase> {};

TEST_P(ScreenColours, mapsTheDoorsSgrToPcColours) {
  Screen screen(Encoding::kCp437);
  // The colours come between the move and the letter, since a cell takes the attributes in force
  // when it is written.
  screen.feed(std::string("\x1b[3;5f") + GetParam().sgr + "X");
  Cell cell = screen.cell(3, 5);
  EXPECT_EQ(cell.text, "X");
  EXPECT_EQ(cell.fg, GetParam().fg);
  EXPECT_EQ(cell.bg, GetParam().bg);
  EXPECT_EQ(cell.blink, GetParam().blink);
}

// SGR and PC colours number differently: 31 is red, PC colour 4, and bold adds 8, giving 12. In
// "blinkingLightRed" the second sequence has no reset, so bold stays on and the result is still
// 12.
INSTANTIATE_TEST_SUITE_P(
    Sgr, ScreenColours,
    ::testing::Values(SgrCase{"terminalDefault", "", 7, 0, false},
                      SgrCase{"whiteOnBlack", "\x1b[1;37;40m", 15, 0, false},
                      SgrCase{"lightRed", "\x1b[1;31;40m", 12, 0, false},
                      SgrCase{"brownOnCyan", "\x1b[0;33;46m", 6, 3, false},
                      SgrCase{"blueOnLightGrey", "\x1b[0;34;47m", 1, 7, false},
                      SgrCase{"blinkingRed", "\x1b[5;31;40m", 4, 0, true},
                      SgrCase{"blinkingLightRed", "\x1b[1;31;40m\x1b[5;31;40m", 12, 0, true},
                      SgrCase{"whiteOnBrown", "\x1b[1;37;43m", 15, 6, false},
                      SgrCase{"resetAfterColour", "\x1b[1;33;44m\x1b[0m", 7, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Screen, answersTheCursorPositionQuery) {
  Screen screen(Encoding::kCp437);
  screen.feed("\x1b[2;7f\x1b[6n");
  EXPECT_EQ(screen.takeReplies(), "\x1b[2;7R");
  // Taking the replies empties them, so no answer is sent twice.
  EXPECT_EQ(screen.takeReplies(), "");
}

TEST(Screen, showsPcCharactersAndKeepsTheRawBytes) {
  Screen screen(Encoding::kCp437);
  std::string bytes = "\x1b[1;1f\xcd\xcd\xba";
  screen.feed(bytes);
  EXPECT_EQ(screen.text(1, 1, 3), "\u2550\u2550\u2551");
  EXPECT_EQ(screen.log(), bytes);
  // Three characters written from column 1 leave the cursor in column 4.
  EXPECT_EQ((Position{1, 4}), screen.cursor());
}

TEST(Screen, findsTextByRowAndColumn) {
  Screen screen(Encoding::kUtf8);
  screen.feed("\x1b[20;64f> \x1b[23;27fPress <ENTER> to Continue");
  EXPECT_EQ(screen.find("Press <ENTER>"), (Position{23, 27}));
  // The row's text starts at column 1, so 26 blanks precede a text placed in column 27, and none
  // follow it.
  EXPECT_EQ(screen.rowText(23), std::string(26, ' ') + "Press <ENTER> to Continue");
  EXPECT_FALSE(screen.contains("Thank you"));
}

}  // namespace
}  // namespace e2e
