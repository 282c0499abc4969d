/*
 * Checks clearScreen and clearToEol by the exact bytes sent to the caller and the calls recorded
 * on the local console. The two sides are judged apart, because local mode silences the line, a
 * switched-off display silences the console, and a caller without ANSI gets other bytes than the
 * console does. Both functions also keep the stored cursor position up to date, and clearScreen
 * redraws the status rows and works out the minutes left.
 */
#include "output/screen_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace {

using testing_support::TestKit;

class ScreenControl : public ::testing::Test {
 protected:
  void SetUp() override {
    t.ds.ansiTerminal = -1;
    t.ds.ansiColor = -1;
    t.ds.screenDisplayOn = -1;
    t.ds.localMode = 0;
    t.ds.crlf = "\r\n";
    t.line.opened = true;
    // A position that no test asks for, so a cursor that was moved can be told from one left
    // alone.
    t.ds.cursorRow = 12;
    t.ds.cursorColumn = 30;
    t.ds.nodeNumber = 1;
    t.ds.userName = "JOHN SMITH";
    t.ds.connectSpeedText = "2400";
    t.ds.errorCorrecting = 1;
    t.ds.minutesLeft = 60;
    t.clock.set(14, 3, 0);
    // The door started at minute 840 and the clock stands at 14:03, minute 843. Three of the 60
    // minutes are used, which gives the 57 expected below.
    t.ds.doorStartMinuteOfDay = 14 * 60;
  }
  TestKit t;
};

TEST_F(ScreenControl, clearScreenSendsWhiteOnBlackAndEraseDisplay) {
  output::clearScreen(t.kit, 0);
  EXPECT_EQ(t.line.sent, "\x1b[1;37;40m\x1b[2J");
  EXPECT_EQ(t.ds.cursorRow, 1);
  EXPECT_EQ(t.ds.cursorColumn, 1);
}

TEST_F(ScreenControl, clearScreenWithColourOffSendsTheSameBytes) {
  t.ds.ansiColor = 0;
  output::clearScreen(t.kit, 0);
  EXPECT_EQ(t.line.sent, "\x1b[1;37;40m\x1b[2J");
}

TEST_F(ScreenControl, clearScreenOnANonAnsiTerminalSendsAFormFeed) {
  t.ds.ansiTerminal = 0;
  output::clearScreen(t.kit, 0);
  EXPECT_EQ(t.line.sent, "\f");
  // The form feed is for the caller alone; the console still gets the ANSI erase.
  EXPECT_TRUE(t.console.log.starts_with("{move 1,1}\x1b[1;37;40m\x1b[2J{nl}")) << t.console.log;
}

struct BackgroundCase {
  int given;
  int reduced;
  const char* sent;
};

// Values up to 31 are reduced to the remainder by 8: 9 gives 1 (blue, code 44) and 30 gives 6
// (code 43). From 32 on the result is 0, so 100 doesn't become 4. Minus one is left as it is but
// sent as black. The reduced value is written back into the caller's variable, so code that uses
// it after the call sees the change.
TEST_F(ScreenControl, clearScreenReducesTheCallersBackground) {
  const std::vector<BackgroundCase> cases = {
      {0, 0, "\x1b[1;37;40m\x1b[2J"},   {7, 7, "\x1b[1;37;47m\x1b[2J"},
      {8, 0, "\x1b[1;37;40m\x1b[2J"},   {9, 1, "\x1b[1;37;44m\x1b[2J"},
      {15, 7, "\x1b[1;37;47m\x1b[2J"},  {16, 0, "\x1b[1;37;40m\x1b[2J"},
      {20, 4, "\x1b[1;37;41m\x1b[2J"},  {23, 7, "\x1b[1;37;47m\x1b[2J"},
      {24, 0, "\x1b[1;37;40m\x1b[2J"},  {30, 6, "\x1b[1;37;43m\x1b[2J"},
      {31, 7, "\x1b[1;37;47m\x1b[2J"},  {32, 0, "\x1b[1;37;40m\x1b[2J"},
      {100, 0, "\x1b[1;37;40m\x1b[2J"}, {-1, -1, "\x1b[1;37;40m\x1b[2J"},
  };
  for (const auto& c : cases) {
    t.line.sent.clear();
    int bgColor = c.given;
    output::clearScreen(t.kit, bgColor);
    EXPECT_EQ(bgColor, c.reduced) << c.given;
    EXPECT_EQ(t.line.sent, c.sent) << c.given;
  }
}

TEST_F(ScreenControl, clearScreenRedrawsTheLocalStatusRows) {
  // The grid counts rows from 0, so index 23 is row 24, the first status row.
  t.console.grid[23].replace(0, 5, "stale");
  output::clearScreen(t.kit, 0);
  const std::string& log = t.console.log;
  EXPECT_TRUE(log.starts_with("{move 1,1}\x1b[1;37;40m\x1b[2J{nl}{window 1,25}")) << log;
  EXPECT_EQ(t.console.at(24, 1, 20), "1 (2400E) JOHN SMITH");
  EXPECT_EQ(t.console.at(25, 60, 9), "HOME=Help");
  EXPECT_EQ(t.console.at(25, 70, 4), "  57");
  // The scroll window opens to all 25 rows to draw the status and must be set back to 23, or later
  // text would scroll the status rows away.
  EXPECT_TRUE(log.ends_with("{window 1,23}{attr 7,0}{move 1,1}")) << log;
  EXPECT_EQ(t.ds.timeLeftMinutes, 57);
}

TEST_F(ScreenControl, clearScreenInLocalModeSendsNothingButRedrawsLocally) {
  t.ds.localMode = 1;
  output::clearScreen(t.kit, 0);
  EXPECT_EQ(t.line.sent, "");
  EXPECT_TRUE(t.console.log.starts_with("{move 1,1}\x1b[1;37;40m\x1b[2J{nl}"));
  EXPECT_EQ(t.console.at(25, 60, 9), "HOME=Help");
}

TEST_F(ScreenControl, clearScreenWithDisplayOffStillComputesTheMinutes) {
  t.ds.screenDisplayOn = 0;
  output::clearScreen(t.kit, 0);
  EXPECT_EQ(t.console.log, "");
  EXPECT_EQ(t.line.sent, "\x1b[1;37;40m\x1b[2J");
  // Later code may read the minutes whether or not anything is displayed, so they are computed
  // even with the display off.
  EXPECT_EQ(t.ds.timeLeftMinutes, 57);
}

struct PositionCase {
  int row;
  int column;
};

TEST_F(ScreenControl, clearToEolOutsideTheTextAreaDoesNothing) {
  // The text area is rows 1 to 23 and columns 1 to 79. Most cases step just over one edge; column
  // 80 and the status row 24 are already outside.
  const std::vector<PositionCase> cases = {{23, 80}, {24, 1}, {0, 1}, {1, 0}, {-3, 5}, {5, 100}};
  for (const auto& c : cases) {
    output::clearToEol(t.kit, c.row, c.column, 0);
    EXPECT_EQ(t.line.sent, "") << c.row << "," << c.column;
    EXPECT_EQ(t.console.log, "") << c.row << "," << c.column;
    EXPECT_EQ(t.ds.cursorRow, 12);
    EXPECT_EQ(t.ds.cursorColumn, 30);
  }
}

TEST_F(ScreenControl, clearToEolPlacesTheCallersCursorThenErases) {
  output::clearToEol(t.kit, 23, 1, 0);
  // The background is set before the erase because terminals fill the erased part with the current
  // colour.
  EXPECT_EQ(t.line.sent, "\x1b[23;1f\x1b[0;30;40m\x1b[0m\x1b[1;37;40m\x1b[0K");
  // The console erases first and places the cursor afterwards, the other way round from the bytes
  // sent to the caller.
  EXPECT_EQ(t.console.log,
            "{move 23,1}\x1b[1;37;40m\x1b[0K"
            "{move 23,1}\x1b[23;1f\x1b[0;30;40m\x1b[0m{attr 15,0}");
  EXPECT_EQ(t.ds.cursorRow, 23);
  EXPECT_EQ(t.ds.cursorColumn, 1);
}

TEST_F(ScreenControl, clearToEolUsesTheBackgroundAsColorCodesDoes) {
  output::clearToEol(t.kit, 5, 79, 4);
  EXPECT_TRUE(t.line.sent.ends_with("\x1b[1;37;41m\x1b[0K")) << t.line.sent;
  t.line.sent.clear();
  // Here 12 comes out black and isn't folded to 4, unlike clearScreen, which turns 9 into 1.
  output::clearToEol(t.kit, 5, 79, 12);
  EXPECT_TRUE(t.line.sent.ends_with("\x1b[1;37;40m\x1b[0K")) << t.line.sent;
  EXPECT_EQ(t.ds.cursorColumn, 79);
}

TEST_F(ScreenControl, clearToEolSendsTheEraseEvenToANonAnsiTerminal) {
  t.ds.ansiTerminal = 0;
  output::clearToEol(t.kit, 10, 4, 0);
  // Only the cursor placement is held back from such a terminal; the colour and the erase still go
  // out.
  EXPECT_EQ(t.line.sent, "\x1b[1;37;40m\x1b[0K");
}

TEST_F(ScreenControl, clearToEolInLocalModeErasesOnlyLocally) {
  t.ds.localMode = 1;
  output::clearToEol(t.kit, 10, 4, 0);
  EXPECT_EQ(t.line.sent, "");
  // Without the caller's part, the second cursor move and the final colour reset are missing from
  // the console as well.
  EXPECT_EQ(t.console.log, "{move 10,4}\x1b[1;37;40m\x1b[0K");
}

}  // namespace
