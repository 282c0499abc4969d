// One caller's visit as the BBS starts it: DOOR.SYS, the caller on a serial line of its own,
// the sysop watching the console.
#include "e2e/support/visit.h"

#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/file_watch.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"

namespace e2e {
namespace {

using visit::centredColumn;

// Plays whole visits through the real door and judges them by what the caller's line, the sysop's
// console and the game directory hold. The fixture supplies the directory and the DOOR.SYS record.
// A test starts a DoorRun on that directory, takes the caller's seat and moves from prompt to
// prompt with the visit helpers. Screen looks are checked while the door waits at a prompt; files
// that are finished at the end are read only after expectExit, when the door can no longer change
// them.
class Visit : public TypicalDoorTest {};

TEST_F(Visit, runsFromTheAnsiQueryToTheFarewellAndRewritesDoorSys) {
  // The watch must stand before the door starts, or an early write would escape the count taken at
  // the end.
  FileWatch watch(dir.path());
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // A form feed while the terminal is still unknown, then a blank and the position query.
  EXPECT_EQ(run.caller().log().substr(0, 6), "\x0c \x1b[6n") << visible(run.caller().log());
  // Read while the caller is still in the door, so the entry has to be on disk when play starts
  // and not only at exit.
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "JOHN SMITH", "07-04-1994", "14:03:22"));

  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  // The whole file is compared, so a change to any line other than the expected ones fails too.
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  // A second write fails here even if it leaves the same bytes, which the comparison above could
  // not notice.
  EXPECT_EQ(watch.writesOf("DOOR.SYS"), 1);
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", "07-04-1994", 0}, {"JOHN SMITH", "07-04-1994", 1}}));
}

TEST_F(Visit, farewellIsCentredInYellowWithTheNamesInTheirColours) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  // The closed stand over the last clear screen, the cursor back at the top left, a line end,
  // then the two texts centred on rows 2 and 4.
  EXPECT_NE(run.caller().log().find("\x1b[1;1f\x1b[1;37;40m\x1b[0m\r\n"
                                    "\x1b[2;25f\x1b[1;33;40mThank you for using \x1b[0m"
                                    "\x1b[1;31;40mSprizzle!\x1b[0m\x1b[1;33;40m\x1b[0m\r\n\r\n"
                                    "\x1b[4;22f\x1b[1;36;40mPlease wait while \x1b[0m"
                                    "\x1b[1;35;40mTEST BBS\x1b[0m\x1b[1;36;40m reloads.\x1b[0m"),
            std::string::npos)
      << visible(run.caller().log());
  // The cells follow from the text lengths. "Thank you for using " has 20 characters from column
  // 25, so the name starts at 45. "Please wait while " has 18 from column 22, so the BBS name
  // starts at 40, its 8 characters end at 47, and after a blank the "r" of "reloads" is at 49.
  // Bright ANSI 33, 31, 36 and 35 read back as colours 14, 12, 11 and 13.
  Screen& screen = run.caller();
  EXPECT_EQ(screen.text(4, 22, 35), "Please wait while TEST BBS reloads.");
  EXPECT_EQ(screen.cell(2, 25).fg, 14);
  EXPECT_EQ(screen.cell(2, 45).fg, 12);  // S of Sprizzle!
  EXPECT_EQ(screen.cell(4, 22).fg, 11);
  EXPECT_EQ(screen.cell(4, 40).fg, 13);  // T of TEST BBS
  EXPECT_EQ(screen.cell(4, 49).fg, 11);
}

TEST_F(Visit, statusScreenShowsDaysCashAndCostOnBrownWithABlinkingPrompt) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& screen = run.caller();

  EXPECT_EQ(screen.text(12, 50, 2), " 3");
  EXPECT_EQ(screen.text(13, 45, 5), "$1.00");
  EXPECT_EQ(screen.text(15, 60, 5), "$0.02");
  // Row 12 is sampled at column 51 because the days are right-aligned in columns 50 and 51, and 50
  // holds only the blank before the 3.
  for (auto [row, column] : {std::pair{12, 51}, {13, 45}, {15, 60}}) {
    EXPECT_EQ(screen.cell(row, column).fg, 15) << row << "," << column;
    EXPECT_EQ(screen.cell(row, column).bg, 6) << row << "," << column;
  }
  Cell prompt = screen.cell(20, 64);
  EXPECT_EQ(prompt.text, ">");
  EXPECT_EQ(prompt.fg, 15);
  EXPECT_EQ(prompt.bg, 6);
  EXPECT_TRUE(prompt.blink);
  // The door's text keeps off the rows the local status line uses.
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.rowText(25), "");

  // Quitting comes after the checks because it brings up the screens that follow this one.
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Visit, topTenQuestionIsCentredWithTopTenBlinkingLightRed) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  Screen& screen = run.caller();

  const std::string question = visit::kTopTenQuestion;
  int column = centredColumn(question);
  EXPECT_EQ(screen.text(15, column, static_cast<int>(question.size())), question);
  EXPECT_EQ(screen.cell(15, column).fg, 15);
  EXPECT_FALSE(screen.cell(15, column).blink);
  // The offset counts from the start of the question, so it moves with the centring. Checking the
  // letter first shows that the colour and blink below belong to the right word.
  Cell top = screen.cell(15, column + 27);
  EXPECT_EQ(top.text, "T");
  EXPECT_EQ(top.fg, 12);
  EXPECT_TRUE(top.blink);
  // These lines must still be on the screen together with the question; having passed through the
  // log earlier is not enough.
  for (const char* line : {"-- Checking ALLTIME HIGH SCORE --", "-- Checking TOP TEN Scores --",
                           "-- Writing Bulletins --"})
    EXPECT_TRUE(screen.contains(line)) << line << "\n" << screen.dump();

  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Visit, finishedPlayTakesTheHighScoreAndCopiesBothBulletins) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));

  // The log is searched because the door has already ended, and later screens may have replaced
  // this line on the display.
  EXPECT_NE(run.caller().log().find("-- You have the ALLTIME HIGH SCORE!! --"), std::string::npos);
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("JOHN SMITH", "1", "07-04-1994"));
  EXPECT_EQ(dir.read("spzhighc.dat"), spzHighcDat("JOHN SMITH", "$1.00", "07-04-1994"));
  std::string list = dir.read("SPRZL33.BUL");
  // Keeps the first two lines with their line ends. The inner find stops at 11, after
  // "SPRZL33.BLT", so the outer one searches from 13, stops at 27 after the caller's entry, and 29
  // bytes are compared. The rest of the list is left out.
  EXPECT_EQ(list.substr(0, list.find("\r\n", list.find("\r\n") + 2) + 2),
            "SPRZL33.BLT\r\n 1 ,John Smith\r\n");
  for (const char* bulletin : {"SPRZL33.BLT", "SPRZL33G.BLT"}) {
    std::string copy = std::string("bul/") + bulletin;
    // Asserted before the read, so a copy that was never made is reported by its path and not as a
    // difference in content.
    ASSERT_TRUE(dir.exists(copy)) << copy;
    EXPECT_EQ(dir.read(copy), dir.read(bulletin)) << bulletin;
  }
}

TEST_F(Visit, sysopConsoleShowsTheStatusLineUnderTheCallersScreen) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();
  // The console is a screen of its own beside the caller's, so reaching the prompt on one does not
  // show that the other has caught up.
  ASSERT_TRUE(run.waitForTextAt(console, 13, 45, "$1.00"));

  Cell node = console.cell(24, 1);
  EXPECT_EQ(node.text, "1");
  EXPECT_EQ(node.fg, 14);
  EXPECT_EQ(node.bg, 4);
  EXPECT_EQ(console.text(24, 3, 19), "(38400E) JOHN SMITH");
  EXPECT_EQ(console.text(24, 32, 15), "Sprizzle! v3.30");
  EXPECT_EQ(console.text(24, 71, 3), "  8");  // minutes since the 13:55 logon
  EXPECT_EQ(console.text(24, 75, 5), "13:55");
  EXPECT_EQ(console.text(25, 1, 1), "G");
  EXPECT_EQ(console.text(25, 3, 10), "(07-01-94)");
  EXPECT_EQ(console.text(25, 15, 10), "Sec(0)=110");
  EXPECT_EQ(console.text(25, 27, 23), "Times On=42  Up:Dn=3:12");
  EXPECT_EQ(console.text(25, 60, 9), "HOME=Help");
  EXPECT_EQ(console.text(25, 71, 3), " 60");
  EXPECT_EQ(console.text(25, 75, 5), "14:03");
  // The clock ends at column 79, so the cell at column 80 shows that the bar's background runs to
  // the edge of the screen.
  for (auto [row, column] : {std::pair{24, 3}, {25, 1}, {25, 60}, {25, 80}}) {
    EXPECT_EQ(console.cell(row, column).fg, 0) << row << "," << column;
    EXPECT_EQ(console.cell(row, column).bg, 7) << row << "," << column;
  }

  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

}  // namespace
}  // namespace e2e
