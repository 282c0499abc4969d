// The limits the clock puts on a visit: the idle caller, the minutes the BBS allowed, and a
// visit that runs over midnight.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

constexpr const char* kTimeout = "Keyboard timeout after 4.0 minutes . . .";
constexpr const char* kExpired = "Sorry, but your time has expired!";

// The text shows centred in light red somewhere in the text area of the screen.
::testing::AssertionResult shownCentredInLightRed(const Screen& screen, std::string_view text) {
  auto at = screen.find(text);
  if (!at) return ::testing::AssertionFailure() << "no \"" << text << "\"\n" << screen.dump();
  if (at->row > 23 || at->column != visit::centredColumn(text))
    return ::testing::AssertionFailure()
           << "\"" << text << "\" at " << at->row << "," << at->column << "\n"
           << screen.dump();
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    Cell cell = screen.cell(at->row, at->column + i);
    if (cell.fg != 12 || cell.bg != 0 || cell.blink)
      return ::testing::AssertionFailure()
             << "cell " << at->column + i << " of \"" << text << "\" is " << cell.fg << " on "
             << cell.bg << (cell.blink ? ", blinking" : "");
  }
  return ::testing::AssertionSuccess();
}

// DOOR.SYS line 19 holds the time left the console showed last, and that figure counts every
// minute since the door started at doorStart, the clock on the status line being the moment.
void expectTimeLeftWrittenBack(const DoorDir& dir, const Screen& console, int minutesLeft,
                               int doorStart) {
  console::StatusTimes last = console::statusTimes(console);
  ASSERT_GE(last.clock, 0) << console.dump();
  int inDoor = last.clock - doorStart;
  if (inDoor < 0) inDoor += 1440;
  EXPECT_EQ(last.left, std::max(0, minutesLeft - inDoor)) << console.dump();
  EXPECT_EQ(DoorSys::parse(dir.read("DOOR.SYS")).line(19), std::to_string(last.left));
}

enum class Prompt { kPressEnter, kCommand, kCups };

struct IdleCase {
  const char* name;
  Prompt prompt;
};

void PrintTo(const IdleCase& value, std::ostream* out) { *out << value.name; }

class KeyboardIdle : public ::testing::TestWithParam<IdleCase> {};

// Thirty times faster: the four idle minutes pass in eight seconds. Reached within the
// first minute, the prompt times out in the fourth minute after it, after the clock refresh
// of 14:07:00 or 14:07:30.
TEST_P(KeyboardIdle, endsTheVisitAfterFourMinutesAtAnyPrompt) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x30";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  switch (GetParam().prompt) {
    case Prompt::kPressEnter:
      ASSERT_TRUE(visit::untilPlayStarts(caller));
      break;
    case Prompt::kCommand:
      ASSERT_TRUE(visit::toStatusScreen(caller));
      break;
    case Prompt::kCups:
      ASSERT_TRUE(visit::toStatusScreen(caller));
      caller.type("N");
      ASSERT_TRUE(run.waitForTextAt(run.caller(), 9, 31, ">"));
      break;
  }
  size_t mark = run.caller().log().size();
  ASSERT_TRUE(run.waitForBytesAfter(
      run.caller(), mark, "\x1b[1;31;40m" + std::string(kTimeout) + "\x1b[0m\x07", Deadline(30s)));
  ASSERT_TRUE(run.waitForText(run.caller(), visit::kThankYou));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(shownCentredInLightRed(run.caller(), kTimeout));
  EXPECT_TRUE(shownCentredInLightRed(run.console(), kTimeout));
  EXPECT_TRUE(run.caller().contains("Please wait while TEST BBS reloads."));
  expectTimeLeftWrittenBack(dir, run.console(), 60, 14 * 60 + 3);
  EXPECT_EQ(console::statusTimes(run.console()).clock, 14 * 60 + 7) << run.console().dump();
}

INSTANTIATE_TEST_SUITE_P(Prompts, KeyboardIdle,
                         ::testing::Values(IdleCase{"pressEnter", Prompt::kPressEnter},
                                           IdleCase{"commandPrompt", Prompt::kCommand},
                                           IdleCase{"cupsPrompt", Prompt::kCups}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardIdleAcrossMidnight, stillEndsTheVisitAfterFourMinutes) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  DoorOptions options;
  options.faketime = "@1994-07-04 23:57:00 x30";
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::untilPlayStarts(run.callerSeat()));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 75, "00:00", Deadline(30s)));
  ASSERT_TRUE(run.waitForText(run.caller(), kTimeout, Deadline(30s)));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(shownCentredInLightRed(run.caller(), kTimeout));
  // 23:57 plus four minutes: the figures of 00:01 are the last ones, 56 minutes left.
  console::StatusTimes last = console::statusTimes(run.console());
  EXPECT_EQ(last.clock, 1) << run.console().dump();
  expectTimeLeftWrittenBack(dir, run.console(), 60, 23 * 60 + 57);
}

TEST(TimeAllowed, runningOutEndsTheVisitWithTheFarewell) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(18, "180").set(19, "3");
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x60";
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::untilPlayStarts(run.callerSeat()));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 70, "   3"));
  // Two minutes in the door leave one, too few to go on with.
  ASSERT_TRUE(run.waitForText(run.caller(), kExpired, Deadline(30s)));
  ASSERT_TRUE(run.waitForText(run.caller(), visit::kThankYou));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(shownCentredInLightRed(run.caller(), kExpired));
  EXPECT_NE(run.caller().log().find("\x1b[1;31;40m" + std::string(kExpired) + "\x1b[0m\x07"),
            std::string::npos);
  EXPECT_FALSE(run.caller().contains(kTimeout));
  EXPECT_EQ(run.console().text(25, 70, 4), "   1");
  EXPECT_EQ(run.console().text(25, 75, 5), "14:05");
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(1).bytes());
}

TEST(TimeAllowed, sysopsDownArrowCanTakeTheLastMinutesAway) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(18, "480").set(19, "8");
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:31";
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 70, "   8"));

  run.typeLocal(console::kDown);
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 70, "   3"));
  run.readFor(200ms);
  EXPECT_FALSE(run.caller().contains(kExpired));
  run.typeLocal(console::kDown);
  ASSERT_TRUE(run.waitForText(run.caller(), kExpired));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(shownCentredInLightRed(run.caller(), kExpired));
  EXPECT_TRUE(run.caller().contains(visit::kThankYou));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(0).bytes());
}

// Ten times faster: midnight comes three seconds after the start.
TEST(DayChange, aVisitGoesOnPastMidnightWithTheMinutesCountedAcrossIt) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 23:59:30 x10";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();
  Screen& screen = run.caller();

  // At 00:00 the door has run one minute (from 23:59), the caller 605 since the 13:55 logon.
  ASSERT_TRUE(
      console::waitForRow(run, console, 25, console::typicalRow25(59, "00:00"), Deadline(30s)));
  ASSERT_TRUE(console::waitForRow(run, console, 24, console::typicalRow24(605)));

  // A business day played after midnight.
  caller.type("N");
  ASSERT_TRUE(run.waitForTextAt(screen, 9, 31, ">"));
  caller.type("10\r");
  ASSERT_TRUE(run.waitForTextAt(screen, 15, 21, ">"));
  caller.type(".10\r");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  ASSERT_TRUE(run.waitForTextAt(screen, 8, 19, " 10"));  // cups made
  size_t mark = screen.log().size();
  caller.type("\r");
  ASSERT_TRUE(run.waitForTextAt(screen, 12, 50, " 2"));  // days left
  // The cost of a cup may rise after the day, with a screen and a prompt of its own.
  ASSERT_TRUE(run.waitUntil(
      [&] {
        return screen.text(20, 64, 1) == ">" ||
               screen.log().find("to Continue", mark) != std::string::npos;
      },
      stepDeadline()))
      << screen.dump();
  if (screen.text(20, 64, 1) != ">") caller.type("\r");
  ASSERT_TRUE(run.waitForTextAt(screen, 20, 64, ">"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  expectTimeLeftWrittenBack(dir, console, 60, 23 * 60 + 59);
  EXPECT_LE(console::statusTimes(console).clock, 10) << console.dump();
}

// The wall clock steps while the caller sits idle at the command prompt (a time server, a
// machine woken from sleep): the door sees the new time at its next wake-up and keeps every
// limit, measured over the time that really passed.
struct ClockStepCase {
  const char* name;
  const char* minutesLeft;    // DOOR.SYS line 19
  const char* steppedTo;      // the clock that started at 14:03:00, stepped
  const char* ending;         // what ends the visit
  int doorStart;              // the door's start as the minutes written back count it
  int firstClock, lastClock;  // the range of the console's last clock, minute of the day
};

void PrintTo(const ClockStepCase& value, std::ostream* out) { *out << value.name; }

class ClockStep : public ::testing::TestWithParam<ClockStepCase> {};

TEST_P(ClockStep, isSeenAtTheNextWakeUpAndEveryLimitStillHolds) {
  const ClockStepCase& c = GetParam();
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(18, std::to_string(std::stoi(c.minutesLeft) * 60)).set(19, c.minutesLeft);
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x10";
  options.steppableClock = true;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.setClock(c.steppedTo);
  ASSERT_TRUE(run.waitForText(run.caller(), c.ending, Deadline(90s)));
  ASSERT_TRUE(run.expectExit(0));
  const char* other = std::string_view(c.ending) == kTimeout ? kExpired : kTimeout;
  EXPECT_FALSE(run.caller().contains(other));
  const int clock = console::statusTimes(run.console()).clock;
  EXPECT_GE(clock, c.firstClock) << run.console().dump();
  EXPECT_LE(clock, c.lastClock) << run.console().dump();
  expectTimeLeftWrittenBack(dir, run.console(), std::stoi(c.minutesLeft), c.doorStart);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ClockStep,
    ::testing::Values(
        // Three minutes on: the one minute left ends the visit at the next refresh, before
        // the idle caller's four minutes are up.
        ClockStepCase{"ahead", "4", "@1994-07-04 14:06:00 x10", kExpired, 14 * 60 + 3, 14 * 60 + 6,
                      14 * 60 + 7},
        // Thirteen minutes back: the visit neither ends at once nor lasts longer; the idle
        // caller goes after four minutes counted across the step.
        ClockStepCase{"back", "60", "@1994-07-04 13:50:00 x10", kTimeout, 13 * 60 + 50,
                      13 * 60 + 53, 13 * 60 + 54}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
