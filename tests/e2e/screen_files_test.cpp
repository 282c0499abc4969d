// Screen files as the door shows them, through the opening screen of a play (spz1.dat),
// which the test replaces in the scratch door directory: pages of 21 lines with a prompt
// between them, a missing file, and an ANSI animation sent in one piece.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using console::placed;

// The ANSI prompts, centred on row 23 with a blank on either side of their text.
const std::string kPageRow = placed({{20, "Press <ENTER> to Continue or <E> to Exit"}});
const std::string kPressEnterRow = placed({{27, "Press <ENTER> to Continue"}});

std::string numberedLine(int n) { return "Opening screen line " + std::to_string(n); }

std::string numberedFile(int lines) {
  std::string bytes;
  for (int n = 1; n <= lines; ++n) bytes += numberedLine(n) + "\r\n";
  return bytes;
}

struct PageCase {
  const char* name;
  int lines;
  const char* key;  // at the page prompt
  bool goesOn;
};

void PrintTo(const PageCase& value, std::ostream* out) { *out << value.name; }

class ScreenFilePages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScreenFilePages, stopAfterTwentyOneLinesForEnterOrExit) {
  const PageCase& c = GetParam();
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  dir.write("spz1.dat", numberedFile(c.lines));
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  Screen& console = run.console();

  // Each screen on its own line: what reached one need not have reached the other yet.
  ASSERT_TRUE(console::waitForRow(run, screen, 23, kPageRow));
  ASSERT_TRUE(console::waitForRow(run, console, 23, kPageRow));
  for (Screen* s : {&screen, &console}) {
    for (int row = 1; row <= 21; ++row) EXPECT_EQ(s->rowText(row), numberedLine(row)) << row;
    EXPECT_EQ(s->rowText(22), "");
  }
  // Light red, with ENTER and E blinking white.
  EXPECT_EQ(screen.cell(23, 20).fg, 12);
  EXPECT_FALSE(screen.cell(23, 20).blink);
  for (int column : {27, 50}) {
    EXPECT_EQ(screen.cell(23, column).fg, 15) << column;
    EXPECT_TRUE(screen.cell(23, column).blink) << column;
  }
  EXPECT_EQ(screen.cell(23, 32).fg, 12);
  EXPECT_NE(screen.log().find("\x1b[23;19f\x1b[1;31;40m Press <\x1b[0m"), std::string::npos)
      << visible(screen.log());

  caller.type(c.key);
  ASSERT_TRUE(console::waitForRow(run, screen, 23, kPressEnterRow));
  ASSERT_TRUE(console::waitForRow(run, console, 23, kPressEnterRow));
  if (c.goesOn) {
    // A fresh page with the rest of the file.
    for (Screen* s : {&screen, &console}) {
      for (int row = 1; row <= c.lines - 21; ++row)
        EXPECT_EQ(s->rowText(row), numberedLine(row + 21)) << row;
      for (int row = c.lines - 20; row <= 22; ++row) EXPECT_EQ(s->rowText(row), "") << row;
    }
  } else {
    // The first page stays; the rest of the file is never sent.
    for (int row = 1; row <= 21; ++row) EXPECT_EQ(screen.rowText(row), numberedLine(row)) << row;
    EXPECT_EQ(screen.log().find(numberedLine(22)), std::string::npos);
    EXPECT_EQ(console.log().find(numberedLine(22)), std::string::npos);
  }
  EXPECT_EQ(screen.rowText(24), "");

  // The play goes on from the opening screen's own prompt.
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, ScreenFilePages,
                         ::testing::Values(PageCase{"enterShowsTheRest", 25, "\r", true},
                                           PageCase{"anyOtherKeyShowsTheRest", 25, "x", true},
                                           PageCase{"capitalEStops", 25, "E", false},
                                           PageCase{"smallEStops", 25, "e", false},
                                           PageCase{"exactlyOnePageEndsOnAClearedScreen", 21, "\r",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenFile, ofTwentyLinesHasNoPagePrompt) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  dir.write("spz1.dat", numberedFile(20));
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(console::waitForRow(run, screen, 23, kPressEnterRow));
  for (int row = 1; row <= 20; ++row) EXPECT_EQ(screen.rowText(row), numberedLine(row)) << row;
  EXPECT_EQ(screen.log().find("to Exit"), std::string::npos);
  ASSERT_TRUE(visit::playAndQuit(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

TEST(ScreenFile, thatIsMissingIsReportedAndThePlayGoesOn) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  dir.remove("spz1.dat");
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();

  const std::string missing = "File not found!";
  ASSERT_TRUE(run.waitForTextAt(screen, 2, visit::centredColumn(missing), missing));
  for (int i = 0; i < static_cast<int>(missing.size()); ++i) {
    EXPECT_EQ(screen.cell(2, 32 + i).fg, 12) << i;
    EXPECT_FALSE(screen.cell(2, 32 + i).blink) << i;
  }
  EXPECT_NE(screen.log().find("\x1b[2;32f\x1b[1;31;40mFile not found!\x1b[0m\x07"),
            std::string::npos)
      << visible(screen.log());
  ASSERT_TRUE(run.waitForTextAt(run.console(), 2, 32, missing));
  EXPECT_EQ(run.console().cell(2, 32).fg, 12);

  ASSERT_TRUE(console::waitForRow(run, screen, 23, kPressEnterRow));
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));
}

struct AnimationCase {
  const char* name;
  int markedLine;      // the line that holds the save-cursor mark
  const char* marker;  // "[s" as a real ESC [ s, or as plain text
  bool oneBlock;
};

void PrintTo(const AnimationCase& value, std::ostream* out) { *out << value.name; }

class ScreenFileAnimation : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(ScreenFileAnimation, isSentInOnePieceWhenItsFirstThreeLinesHoldASaveCursor) {
  const AnimationCase& c = GetParam();
  std::vector<std::string> lines{"first", "second", "third", "fourth"};
  lines[static_cast<size_t>(c.markedLine - 1)] += c.marker;
  std::string file;
  for (const auto& line : lines) file += line + "\r\n";
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  dir.write("spz1.dat", file);
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(console::waitForRow(run, screen, 23, kPressEnterRow));

  // After the move to the top left corner: the lines joined and one NUL, or each line with a
  // NUL and a line end.
  std::string expected = "\x1b[1;1f\x1b[1;37;40m\x1b[0m";
  for (const auto& line : lines)
    expected += line + (c.oneBlock ? "" : std::string(1, '\0') + "\r\n");
  if (c.oneBlock) expected += std::string(1, '\0');
  EXPECT_NE(screen.log().find(expected), std::string::npos) << visible(screen.log());
  // The console gets the same text, the block with one line end.
  std::string joined;
  for (const auto& line : lines) joined += line;
  EXPECT_TRUE(run.waitForBytes(run.console(), c.oneBlock ? joined + "\r\n" : lines[3] + "\r\n"));

  // A plain-text mark leaves the lines to be read where they landed.
  if (std::string(c.marker) == "[s") {
    if (c.oneBlock) {
      EXPECT_EQ(screen.rowText(1), lines[0] + lines[1] + lines[2] + lines[3]);
      EXPECT_EQ(screen.rowText(2), "");
    } else {
      for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(screen.rowText(row), lines[static_cast<size_t>(row - 1)]) << row;
    }
  }
  ASSERT_TRUE(visit::playAndQuit(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(SaveCursor, ScreenFileAnimation,
                         ::testing::Values(AnimationCase{"escapeOnFirstLine", 1, "\x1b[s", true},
                                           AnimationCase{"escapeOnThirdLine", 3, "\x1b[s", true},
                                           AnimationCase{"escapeOnFourthLine", 4, "\x1b[s", false},
                                           AnimationCase{"textOnSecondLine", 2, "[s", true},
                                           AnimationCase{"textOnFourthLine", 4, "[s", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
