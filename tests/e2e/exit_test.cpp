// Every way out: the caller hangs up, the BBS signals, the caller falls asleep, the drop
// file is missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <regex>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/file_watch.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

// Drives the door through a whole visit that ends some other way than by the caller's choice, then
// judges it from outside by exit status, screens and files left in its directory. Each test fills
// a DoorDir before it starts a DoorRun there, walks the caller to a known prompt, triggers the
// ending and waits for the process to exit. Only then are the files compared, so no half-finished
// rewrite can be read. The missing drop file is the exception: no caller takes part, and the door
// is run twice in one directory.
enum class Prompt { kColour, kPressEnter, kCommand, kTopTen };

struct HangUp {
  // Becomes the suffix of the test name, so it must be unique and hold only characters GoogleTest
  // accepts there.
  const char* name;
  Prompt prompt;
};

// Names the case in failure messages and test lists.
void PrintTo(const HangUp& value, std::ostream* out) { *out << value.name; }

class HangUpAt : public ::testing::TestWithParam<HangUp> {};

TEST_P(HangUpAt, writesDoorSysOnceAndEndsWithStatusZero) {
  Prompt prompt = GetParam().prompt;
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  // Only the colour case alters the drop file, before it is written; the other prompts are reached
  // with the typical one.
  if (prompt == Prompt::kColour) doorSys.set(20, "NG");
  dir.writeDoorSys(doorSys);
  // Created after the test's own DOOR.SYS is written and before the door starts, so the count
  // covers the door's writes alone.
  FileWatch watch(dir.path());
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  switch (prompt) {
    case Prompt::kColour:
      ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 12, "[Y/n] >"));
      break;
    case Prompt::kPressEnter:
      ASSERT_TRUE(visit::untilPlayStarts(caller));
      break;
    case Prompt::kCommand:
      ASSERT_TRUE(visit::toStatusScreen(caller));
      break;
    case Prompt::kTopTen:
      ASSERT_TRUE(visit::toStatusScreen(caller));
      // Starts from the status screen, so the step before it has to succeed first.
      ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
      break;
  }
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_EQ(watch.writesOf("DOOR.SYS"), 1);
  Screen& console = run.console();
  // The text is 33 characters long from column 20; "Loading" begins 17 characters in, at column
  // 37, where the colour changes from 12 to 11.
  EXPECT_EQ(console.text(10, 20, 33), "Carrier lost ... Loading TEST BBS") << console.dump();
  EXPECT_EQ(console.cell(10, 20).fg, 12);
  EXPECT_EQ(console.cell(10, 37).fg, 11);
  // A play that was begun counts, however it ends.
  if (prompt != Prompt::kColour) {
    // Compares the whole file, so a change to JOHN DOE's record fails too.
    EXPECT_EQ(dir.read("players.dat"),
              playersDat({{"JOHN DOE", "07-04-1994", 0}, {"JOHN SMITH", "07-04-1994", 1}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, HangUpAt,
                         ::testing::Values(HangUp{"colourQuestion", Prompt::kColour},
                                           HangUp{"pressEnter", Prompt::kPressEnter},
                                           HangUp{"commandPrompt", Prompt::kCommand},
                                           HangUp{"topTenQuestion", Prompt::kTopTen}),
                         [](const auto& info) { return std::string(info.param.name); });

class SignalAtPrompt : public ::testing::TestWithParam<int> {};

// The signal is acted on when it arrives, not at the door's next timed wake-up (the turn of
// the minute at this prompt): the deadline only has to tell those apart on a loaded machine.
TEST_P(SignalAtPrompt, endsAsALostCarrierWhenItArrives) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  FileWatch watch(dir.path());
  DoorRun run(dir.path());
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.signal(GetParam());
  ASSERT_TRUE(run.expectExit(0, Deadline(5s)));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_EQ(watch.writesOf("DOOR.SYS"), 1);
  EXPECT_EQ(run.caller().log().find(visit::kThankYou), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtPrompt, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) {
                           // Whatever is not SIGHUP is named "terminate", so a third signal needs
                           // its own name or the duplicate is rejected.
                           return std::string(info.param == SIGHUP ? "hangUp" : "terminate");
                         });

TEST(KeyboardTimeout, endsAnIdleVisitAfterFourMinutesWithTheTimeSpentTakenOff) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  // Twenty times faster: four idle minutes pass in twelve seconds. Started at 14:03:40 the
  // time-out falls between 14:07:40 and 14:08:00, after the refreshes of 14:07:00 and
  // 14:07:30, which both count four minutes in the door.
  options.faketime = "@1994-07-04 14:03:40 x20";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // Four minutes at twenty times speed are 240 / 20 = 12 real seconds, which leaves 18 to spare.
  ASSERT_TRUE(run.waitForBytes(run.caller(),
                               "\x1b[1;31;40mKeyboard timeout after 4.0 minutes . . .\x1b[0m\x07",
                               Deadline(30s)));
  ASSERT_TRUE(run.waitForText(run.caller(), visit::kThankYou));
  ASSERT_TRUE(run.expectExit(0));
  // Four minutes in the door come off: 60 - 4 = 56.
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(56).bytes());
}

TEST(MissingDoorSys, isReportedOnTheConsoleAndInGtwickErrWithOnePlainLineToTheCaller) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  const std::regex logLine(
      R"(Gatewick: ERROR #  53  in Line(-\d+| \d+)  ON 07-04-1994 AT 14:03:2\d\r\n)");
  std::string previous;
  for (int run = 1; run <= 2; ++run) {
    DoorRun door(dir.path());
    std::optional<int> status = door.waitForExit();
    ASSERT_TRUE(status) << "the door did not end\n" << door.console().dump();
    EXPECT_NE(*status, 0);
    EXPECT_EQ(door.caller().log(), kNotSetUpLine) << visible(door.caller().log());

    Screen& console = door.console();
    auto at = console.find("File not found  Aborting.......");
    ASSERT_TRUE(at) << console.dump();
    EXPECT_TRUE(console.cell(at->row, at->column).blink);
    EXPECT_EQ(console.cell(at->row, at->column).fg, 12);
    EXPECT_EQ(console.cell(at->row, at->column + 16).fg, 15);
    EXPECT_FALSE(console.cell(at->row, at->column + 16).blink);

    // One more line each time; the earlier ones stay.
    std::string log = dir.read("GTWICK.ERR");
    ASSERT_EQ(log.rfind(previous, 0), 0u) << visible(log);
    std::string added = log.substr(previous.size());
    EXPECT_TRUE(std::regex_match(added, logLine)) << visible(added);
    previous = log;
  }
  EXPECT_FALSE(dir.exists("DOOR.SYS"));
  EXPECT_FALSE(dir.exists("sprzl.log"));
}

}  // namespace
}  // namespace e2e
