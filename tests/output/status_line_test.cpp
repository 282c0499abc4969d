/*
 * Checks how the two status rows below the text window are computed and drawn on a fake console.
 * The first test drives the minute arithmetic on its own. The fixture then describes one caller at
 * one clock time; its tests change a few of those fields, draw in mode 1 (whole line) or mode 2
 * (figures only), and read back glyphs, attributes or the log of console calls. The toggle swaps
 * the same two rows between the status line and a key legend, and statusHelpShown records which of
 * them is up.
 */
#include "output/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fake_platform.h"

namespace {

using testing_support::TestKit;

// Local attributes as the fake console keeps them: blink, background, foreground.
constexpr int kStatusText = 0x70;    // black on light grey
// The high nibble 4 is the background, the low nibble E (14) the bright foreground.
constexpr int kNodeNumber = 0x4E;    // yellow on red
// 0x70 with the top bit set, so the flag differs from the text around it in blink alone.
constexpr int kBlinkingFlag = 0xF0;  // blinking black on light grey

struct MinuteCase {
  const char* name;
  int now[2];  // hour, minute
  // Both start times are minutes of the day, so 23:50 is 23 * 60 + 50 = 1430.
  int doorStart;
  int logon;
  int minutesLeft;
  // Taken off the time left, so -10 gives ten minutes and 10 removes ten.
  int adjust;
  // May pass 1439: when the door started later in the day than the clock now reads, a day is
  // added. 00:10 against a start at 23:50 is 10 + 1440 = 1450.
  int nowMinute;
  int inDoor;
  // Counted from logon with a midnight wrap of its own: now 10 and logon 1430 give 10 - 1430 +
  // 1440 = 20, although nowMinute stays 10 when the door started after midnight.
  int used;
  // minutesLeft less inDoor less adjust, with 0 as the floor: 45 - 3 + 10 = 52 when the sysop gave
  // ten minutes, while 2 - 3 gives 0.
  int left;
};

TEST(ComputeMinutes, figuresFollowTheClockAcrossMidnight) {
  const std::vector<MinuteCase> cases = {
      {"door started before midnight",
       {0, 10},
       23 * 60 + 50,
       23 * 60 + 50,
       60,
       0,
       1450,
       20,
       20,
       40},
      {"logon before midnight, door after", {0, 10}, 5, 23 * 60 + 50, 60, 0, 10, 5, 20, 55},
      {"same day", {14, 3}, 14 * 60, 13 * 60 + 30, 45, 0, 843, 3, 33, 42},
      {"sysop gave time", {14, 3}, 14 * 60, 14 * 60, 45, -10, 843, 3, 3, 52},
      {"sysop took time", {14, 3}, 14 * 60, 14 * 60, 45, 10, 843, 3, 3, 32},
      {"one minute left", {14, 3}, 14 * 60, 14 * 60, 4, 0, 843, 3, 3, 1},
      {"used up is 0, never negative", {14, 3}, 14 * 60, 14 * 60, 2, 0, 843, 3, 3, 0},
      {"long overdue is 0", {14, 3}, 14 * 60, 14 * 60, 2, 30, 843, 3, 3, 0},
  };
  for (const auto& c : cases) {
    // A new kit for each row, so the figures of one row cannot carry over into the next.
    TestKit t;
    t.clock.set(c.now[0], c.now[1], 0);
    t.ds.doorStartMinuteOfDay = static_cast<int16_t>(c.doorStart);
    t.ds.logonMinuteOfDay = static_cast<int16_t>(c.logon);
    t.ds.minutesLeft = static_cast<int16_t>(c.minutesLeft);
    t.ds.timeAdjustMinutes = static_cast<int16_t>(c.adjust);
    output::computeMinutes(t.kit);
    EXPECT_EQ(t.ds.nowMinuteOfDay, c.nowMinute) << c.name;
    EXPECT_EQ(t.ds.minutesInDoor, c.inDoor) << c.name;
    EXPECT_EQ(t.ds.minutesUsed, c.used) << c.name;
    EXPECT_EQ(t.ds.timeLeftMinutes, c.left) << c.name;
  }
}

// A remote caller on node 1 who logged on at 13:30 and entered the door at 14:00; the clock
// reads 14:03.
class StatusLine : public ::testing::Test {
 protected:
  // In minutes of the day the logon is 810, the door start 840 and the clock 843. That makes 33
  // minutes used, 3 in the door and 60 - 3 = 57 left, the figures the drawing tests expect unless
  // they change a field.
  void SetUp() override {
    auto& ds = t.ds;
    ds.screenDisplayOn = -1;
    ds.ansiTerminal = -1;
    ds.nodeNumber = 1;
    ds.connectSpeedText = "2400";
    ds.errorCorrecting = 1;
    ds.userName = "JOHN SMITH";
    ds.programName = "Sprizzle";
    // The leading blank matters: name and version are joined as they stand.
    ds.programVersion = " 3.3";
    // Neither 1 nor 2, so the sysop flag cell stays blank and the legend names the arrow keys
    // without the ALT keys.
    ds.dropFileKind = 3;
    ds.logonTimeText = "13:30";
    ds.lastCallDate = "07-01-94";
    ds.securityLevel = 110;
    ds.timesOn = 5;
    ds.totalUploads = 3;
    ds.totalDownloads = 12;
    ds.minutesLeft = 60;
    ds.logonMinuteOfDay = 13 * 60 + 30;
    ds.doorStartMinuteOfDay = 14 * 60;
    ds.cursorRow = 7;
    ds.cursorColumn = 12;
    t.clock.set(14, 3, 22);
  }
  // Rows and columns in the tests count from 1, the console's arrays from 0.
  std::string row(int r) const { return t.console.grid[r - 1]; }
  // An 80-column row of blanks with the texts placed at their columns.
  static std::string rowWith(const std::vector<std::pair<int, std::string>>& items) {
    std::string r(80, ' ');
    // Replaces as many blanks as the text has characters, so the row stays 80 wide as long as the
    // text ends by column 80.
    for (const auto& [column, text] : items) r.replace(column - 1, text.size(), text);
    return r;
  }
  int attrAt(int r, int c) const { return t.console.attrs[r - 1][c - 1]; }
  TestKit t;
};

TEST_F(StatusLine, fullDrawFillsBothRows) {
  output::statusLine(t.kit, 1);
  // Title "Sprizzle 3.3" is 12 long: column (79 - 12) div 2 = 33.
  EXPECT_EQ(
      row(24),
      rowWith({{1, "1 (2400E) JOHN SMITH"}, {33, "Sprizzle 3.3"}, {70, "  33"}, {75, "13:30"}}));
  // The upper row ends with minutes used and the logon time, this one with minutes left and the
  // time now. The minute figures are right-aligned in columns 70 to 73.
  EXPECT_EQ(row(25), rowWith({{1, "G"},
                              {3, "(07-01-94)  "},
                              {15, "Sec(0)=110"},
                              {27, "Times On= 5   Up:Dn=3:12"},
                              {60, "HOME=Help"},
                              {70, "  57"},
                              {75, "14:03"}}));
  EXPECT_EQ(attrAt(24, 1), kNodeNumber);
  EXPECT_EQ(attrAt(24, 2), kNodeNumber);
  EXPECT_EQ(attrAt(24, 3), kStatusText);
  EXPECT_EQ(attrAt(25, 60), kStatusText);
  EXPECT_EQ(t.ds.timeLeftMinutes, 57);
  EXPECT_EQ(t.ds.minutesUsed, 33);
}

TEST_F(StatusLine, drawingEndsInTheTextWindowAtTheTrackedCursor) {
  output::statusLine(t.kit, 1);
  const std::string& log = t.console.log;
  // Rows 24 and 25 lie outside the text window, so the window is widened for the drawing and
  // narrowed again afterwards. If it stayed at 25, door text could run into the status rows. The
  // move comes last and puts the cursor back at the tracked 7,12.
  EXPECT_TRUE(log.starts_with("{window 1,25}")) << log;
  EXPECT_TRUE(log.ends_with("{window 1,23}{attr 7,0}{move 7,12}")) << log;
  EXPECT_EQ(t.console.windowBottom, 23);
}

// The node field is two columns wide in the node colour, so the bracket stays in column 3 for "1
// (" as for "12(".
TEST_F(StatusLine, nodeFromTenHasNoTrailingBlank) {
  t.ds.nodeNumber = 12;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(24, 1, 10), "12(2400E) ");
  EXPECT_EQ(attrAt(24, 2), kNodeNumber);
  EXPECT_EQ(attrAt(24, 3), kStatusText);
}

TEST_F(StatusLine, errorCorrectionMarkOnlyForARemoteCaller) {
  // errorCorrecting is still 1 from SetUp, so the missing E is due to localMode here. The second
  // half goes the other way, a remote caller without error correction.
  t.ds.localMode = 1;
  t.ds.connectSpeedText = "LOCAL";
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(24, 3, 19), "(LOCAL) JOHN SMITH ");
  t.ds.localMode = 0;
  t.ds.errorCorrecting = 0;
  t.ds.connectSpeedText = "9600";
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(24, 3, 18), "(9600) JOHN SMITH ");
}

TEST_F(StatusLine, titleMovesRightOfALongName) {
  // The name fills columns 11 to 40, so the centred column 33 would fall inside it.
  t.ds.userName = std::string(30, 'N');
  output::statusLine(t.kit, 1);
  // "1 (2400E) " and the name end at column 40; the title starts two columns on.
  EXPECT_EQ(t.console.at(24, 40, 16), "N  Sprizzle 3.3 ");
}

TEST_F(StatusLine, titleThatDoesNotFitStartsTheNextRow) {
  // Ten characters and the name reach column 70, which leaves too little room for the 20 of the
  // title before the right edge.
  t.ds.userName = std::string(60, 'N');
  t.ds.programName = std::string(20, 'P');
  t.ds.programVersion = "";
  output::statusLine(t.kit, 1);
  // It lands at row 25, column 1, which the second row then draws over.
  EXPECT_NE(t.console.log.find("{move 25,1}{glyphs " + std::string(20, 'P') + "}"),
            std::string::npos);
  EXPECT_EQ(t.console.at(24, 71, 3), " 33");
}

struct TimesOnCase {
  int timesOn;
  const char* shown;
};

// One digit has a blank before it and three after it, longer numbers have two after them, and a
// comma comes in from 1000. 32767 is the largest value an int16_t holds.
TEST_F(StatusLine, timesOnTakesTheFormOfItsSize) {
  const std::vector<TimesOnCase> cases = {
      {5, "Times On= 5   Up:Dn="},        {0, "Times On= 0   Up:Dn="},
      {10, "Times On=10  Up:Dn="},        {99, "Times On=99  Up:Dn="},
      {100, "Times On=100  Up:Dn="},      {999, "Times On=999  Up:Dn="},
      {1000, "Times On=1,000  Up:Dn="},   {1234, "Times On=1,234  Up:Dn="},
      {12345, "Times On=12,345  Up:Dn="}, {32767, "Times On=32,767  Up:Dn="},
  };
  for (const auto& c : cases) {
    t.ds.timesOn = static_cast<int16_t>(c.timesOn);
    output::statusLine(t.kit, 1);
    const std::string expected = c.shown;
    EXPECT_EQ(t.console.at(25, 27, static_cast<int>(expected.size())), expected) << c.timesOn;
  }
}

TEST_F(StatusLine, minuteFiguresAlwaysEndAtColumn73) {
  // The clock reads 14:03, minute 843, so a logon at 0 makes the used figure three digits while
  // 2000 - 3 = 1997 left needs four.
  t.ds.logonMinuteOfDay = 0;  // 843 used
  t.ds.minutesLeft = 2000;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(24, 70, 4), " 843");
  EXPECT_EQ(t.console.at(25, 70, 4), "1997");
  EXPECT_NE(t.console.log.find("{move 25,70}{glyphs 1997}"), std::string::npos);

  // 16:40 is minute 1000, 160 after the door started, so 1002 - 160 = 842 are left. The upper
  // figure grows to four digits and the lower one shrinks to three, which must not shift the right
  // edge.
  t.clock.set(16, 40, 0);  // 1000 used
  t.ds.minutesLeft = 1002;
  output::statusLine(t.kit, 2);
  EXPECT_EQ(t.console.at(24, 70, 4), "1000");
  EXPECT_EQ(t.console.at(25, 70, 4), " 842");
  EXPECT_EQ(t.console.at(25, 75, 5), "16:40");
}

TEST_F(StatusLine, sysopFlagBlinksForThePcboardKinds) {
  // The flag fills column 74, the one cell between the minute figure and the time.
  for (int kind : {1, 2}) {
    t.ds.dropFileKind = static_cast<int16_t>(kind);
    t.ds.sysopFlagText = "X";
    output::statusLine(t.kit, 1);
    EXPECT_EQ(t.console.at(24, 74, 1), "X") << kind;
    EXPECT_EQ(attrAt(24, 74), kBlinkingFlag) << kind;
    EXPECT_EQ(attrAt(24, 75), kStatusText) << kind;
  }
  // sysopFlagText is still "X", so the blank shows that the kind decides, and that a full draw
  // wipes the earlier flag.
  t.ds.dropFileKind = 3;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(24, 74, 1), " ");
  EXPECT_EQ(attrAt(24, 74), kStatusText);
}

TEST_F(StatusLine, nonAnsiCallerIsMarkedA) {
  t.ds.ansiTerminal = 0;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(25, 1, 2), "A ");
}

TEST_F(StatusLine, timeFiguresModeRedrawsOnlyTheFigures) {
  output::statusLine(t.kit, 1);
  // Changed so that a redraw of the name would show. The log is cleared before the second draw for
  // the same reason.
  t.ds.userName = "SOMEONE ELSE";
  t.clock.set(14, 9, 0);
  t.console.log.clear();
  output::statusLine(t.kit, 2);
  EXPECT_EQ(t.console.at(24, 3, 18), "(2400E) JOHN SMITH");
  // 14:09 is minute 849: 849 - 810 = 39 used, and 60 - 9 = 51 left.
  EXPECT_EQ(t.console.at(24, 70, 4), "  39");
  EXPECT_EQ(t.console.at(25, 70, 4), "  51");
  EXPECT_EQ(t.console.at(25, 75, 5), "14:09");
  EXPECT_EQ(t.console.log.find("SOMEONE"), std::string::npos);
}

TEST_F(StatusLine, smallerFigureLeavesNoDigitOfALargerOne) {
  t.ds.minutesLeft = 1100;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(25, 70, 4), "1097");
  // 1000 - 3 = 997 is one digit shorter than 1097, so the field's leading blank has to cover the
  // old 1.
  t.ds.minutesLeft = 1000;
  output::statusLine(t.kit, 2);
  EXPECT_EQ(t.console.at(25, 70, 4), " 997");
}

TEST_F(StatusLine, fullRedrawLeavesNoDigitOfALongerLevel) {
  output::statusLine(t.kit, 1);
  // "Sec(0)=99" is one character shorter than the "Sec(0)=110" already on screen, so the draw must
  // blank the old last digit.
  t.ds.securityLevel = 99;
  output::statusLine(t.kit, 1);
  EXPECT_EQ(t.console.at(25, 15, 12), "Sec(0)=99   ");
}

// The minute fields move on although no console call is made, so keeping time does not depend on
// the local screen.
TEST_F(StatusLine, displayOffDrawsNothingButUpdatesTheFigures) {
  t.ds.screenDisplayOn = 0;
  int mode = 1;
  output::statusLine(t.kit, mode);
  EXPECT_EQ(t.console.log, "");
  EXPECT_EQ(t.ds.timeLeftMinutes, 57);
  EXPECT_EQ(t.ds.minutesInDoor, 3);
  EXPECT_EQ(t.ds.nowMinuteOfDay, 843);
}

TEST_F(StatusLine, timeFiguresWhileTheLegendShowsRedrawEverything) {
  output::toggleStatusHelp(t.kit);
  ASSERT_EQ(t.ds.statusHelpShown, 1);
  int mode = 2;
  output::statusLine(t.kit, mode);
  // The call changes the caller's variable: figures alone cannot go on top of the legend, so mode
  // 2 turns into a full draw and the legend flag is cleared.
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(t.ds.statusHelpShown, 0);
  EXPECT_EQ(t.console.at(24, 1, 20), "1 (2400E) JOHN SMITH");
  EXPECT_EQ(t.console.at(25, 60, 9), "HOME=Help");
}

TEST_F(StatusLine, legendShowsTheArrowKeysAndTheSwitches) {
  t.ds.printerOn = -1;
  t.ds.pageBellOn = 0;
  t.ds.callerAlarmOn = -1;
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(t.ds.statusHelpShown, 1);
  // Bytes 0x18 to 0x1b are the up, down, right and left arrows of the PC character set.
  EXPECT_EQ(row(24), rowWith({{1,
                               "1  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level"
                               "     \x1b = Subtract Level "}}));
  EXPECT_EQ(row(25), rowWith({{1,
                               "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  "
                               "F9=Display  F10=Chat"}}));
  // A switch at -1 shows as Y, one at 0 as N.
  EXPECT_EQ(t.console.at(25, 12, 1), "Y");
  EXPECT_EQ(t.console.at(25, 24, 1), "N");
  EXPECT_EQ(t.console.at(25, 47, 1), "Y");
  EXPECT_EQ(attrAt(24, 1), kNodeNumber);
  EXPECT_EQ(attrAt(24, 79), kStatusText);
  EXPECT_EQ(attrAt(25, 12), kStatusText);
  EXPECT_TRUE(t.console.cursorVisible);
  EXPECT_EQ(t.console.windowBottom, 23);
  EXPECT_EQ(t.console.row, 7);
  EXPECT_EQ(t.console.column, 12);
}

TEST_F(StatusLine, legendForThePcboardKindsNamesTheirKeys) {
  t.ds.dropFileKind = 2;
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(row(24), rowWith({{1,
                               "1 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
                               "\x1a = Level+   \x1b = Level-"}}));
  EXPECT_EQ(t.console.at(25, 1, 13), "  F3=Print[N]");
}

TEST_F(StatusLine, legendCapsTheTrackedRow) {
  // Row 25 is outside the text window. The tracked row itself is cut to 23, not just the console's
  // cursor, so the two still agree afterwards.
  t.ds.cursorRow = 25;
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(t.ds.cursorRow, 23);
  EXPECT_EQ(t.console.row, 23);
}

TEST_F(StatusLine, secondToggleBringsTheStatusLineBack) {
  output::toggleStatusHelp(t.kit);
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(t.ds.statusHelpShown, 0);
  EXPECT_EQ(t.console.at(24, 1, 20), "1 (2400E) JOHN SMITH");
  EXPECT_EQ(t.console.at(25, 60, 9), "HOME=Help");
  EXPECT_EQ(t.console.windowBottom, 23);
}

// The flag has to flip even with nothing drawn, so that two toggles still cancel out.
TEST_F(StatusLine, toggleWithDisplayOffOnlyFlipsTheFlag) {
  t.ds.screenDisplayOn = 0;
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(t.ds.statusHelpShown, 1);
  output::toggleStatusHelp(t.kit);
  EXPECT_EQ(t.ds.statusHelpShown, 0);
  EXPECT_EQ(t.console.log, "");
}

}  // namespace
