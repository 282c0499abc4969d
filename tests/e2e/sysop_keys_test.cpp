// Each sysop key as the sysop's xterm sends it from the console keyboard, while the caller
// waits at the command prompt on a line of its own; and the same bytes from the caller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using console::placed;

// With the clock at 14:03:31 no refresh by the clock (at :00 and :30 seconds) redraws the
// status rows before 14:04:00, so what a key drew stays there to be read.
constexpr const char* kQuietClock = "@1994-07-04 14:03:31";

// The node in yellow on red, then the legend of the keys with the PC's arrows 24 to 27.
const std::string kLegendRow24 =
    "1  \u2191 = Add Time     \u2193 = Subtract Time     \u2192 = Add Level     "
    "\u2190 = Subtract Level";

std::string legendRow25(char printer, char pageBell, char alarm) {
  std::string row =
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";
  row[11] = printer;
  row[23] = pageBell;
  row[46] = alarm;
  return row;
}

class ConsoleSysopKeys : public TypicalDoorTest {
 protected:
  // Q and N from the caller: the normal end of the visit.
  void quit(DoorRun& run) {
    Seat caller = run.callerSeat();
    ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
    ASSERT_TRUE(visit::declineTopTen(caller));
    ASSERT_TRUE(run.expectExit(0));
  }
};

// Keys one after the other, each with the time left it leads to.
struct TimeKeys {
  const char* name;
  std::vector<std::pair<const char*, int>> steps;
};

void PrintTo(const TimeKeys& value, std::ostream* out) { *out << value.name; }

class ConsoleTimeKeys : public ConsoleSysopKeys, public ::testing::WithParamInterface<TimeKeys> {};

TEST_P(ConsoleTimeKeys, changeTheTimeLeftOnTheStatusLineAndInDoorSys) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  Screen& console = run.console();
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));
  for (auto [key, timeLeft] : GetParam().steps) {
    run.typeLocal(key);
    ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(timeLeft, "14:03")))
        << visible(key);
    EXPECT_EQ(console.rowText(24), console::typicalRow24(8));
  }
  ASSERT_NO_FATAL_FAILURE(quit(run));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(GetParam().steps.back().second).bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, ConsoleTimeKeys,
    ::testing::Values(TimeKeys{"upAddsFive", {{console::kUp, 65}}},
                      TimeKeys{"downTakesFive", {{console::kDown, 55}}},
                      TimeKeys{"upThreeTimesAddsFifteen",
                               {{console::kUp, 65}, {console::kUp, 70}, {console::kUp, 75}}},
                      TimeKeys{"downTwiceTakesTen", {{console::kDown, 55}, {console::kDown, 50}}},
                      TimeKeys{"upThenDownCancel", {{console::kUp, 65}, {console::kDown, 60}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LevelKeys {
  const char* name;
  std::vector<std::pair<const char*, int>> steps;
};

void PrintTo(const LevelKeys& value, std::ostream* out) { *out << value.name; }

class ConsoleLevelKeys : public ConsoleSysopKeys,
                         public ::testing::WithParamInterface<LevelKeys> {};

TEST_P(ConsoleLevelKeys, changeTheSecurityLevelOnTheStatusLineAndInDoorSys) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  Screen& console = run.console();
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));
  for (auto [key, level] : GetParam().steps) {
    run.typeLocal(key);
    ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03", level)))
        << visible(key);
    EXPECT_EQ(console.rowText(24), console::typicalRow24(8));
    EXPECT_TRUE(console::statusColours(console, 2));
  }
  ASSERT_NO_FATAL_FAILURE(quit(run));
  const int level = GetParam().steps.back().second;
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).set(15, std::to_string(level)).bytes());
}

INSTANTIATE_TEST_SUITE_P(Arrows, ConsoleLevelKeys,
                         ::testing::Values(LevelKeys{"rightRaisesByOne", {{console::kRight, 111}}},
                                           LevelKeys{"leftLowersByOne", {{console::kLeft, 109}}},
                                           LevelKeys{"rightTwiceThenLeft",
                                                     {{console::kRight, 111},
                                                      {console::kRight, 112},
                                                      {console::kLeft, 111}}}),
                         [](const auto& info) { return std::string(info.param.name); });

class ConsoleHomeKey : public ConsoleSysopKeys,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsoleHomeKey, switchesBetweenTheKeyLegendAndTheStatusLine) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  Screen& console = run.console();
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));

  run.typeLocal(GetParam());
  // The PC's arrow characters 24 to 27 reach the UTF-8 console as arrows.
  ASSERT_TRUE(console::waitForRow(run, console, 24, kLegendRow24));
  ASSERT_TRUE(console::waitForRow(run, console, 25, legendRow25('N', 'N', 'N')));
  EXPECT_TRUE(console::statusColours(console, 2));
  // The caller's screen is left alone.
  EXPECT_EQ(run.caller().rowText(24), "");
  EXPECT_EQ(run.caller().rowText(25), "");
  EXPECT_EQ(run.caller().text(20, 64, 1), ">");

  run.typeLocal(GetParam());
  ASSERT_TRUE(console::waitForRow(run, console, 24, console::typicalRow24(8)));
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));
  ASSERT_NO_FATAL_FAILURE(quit(run));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(Sequences, ConsoleHomeKey,
                         ::testing::Values(console::kHome, console::kHomeVt), [](const auto& info) {
                           return std::string(info.index == 0 ? "csiH" : "csi1Tilde");
                         });

struct FlagKey {
  const char* name;
  const char* key;
  int doorSysLine;
};

void PrintTo(const FlagKey& value, std::ostream* out) { *out << value.name; }

class ConsoleFlagKeys : public ConsoleSysopKeys, public ::testing::WithParamInterface<FlagKey> {};

TEST_P(ConsoleFlagKeys, toggleTheirFlagInTheLegendAndInDoorSys) {
  const FlagKey& flag = GetParam();
  auto legendWith = [&](char mark) {
    return legendRow25(flag.doorSysLine == 7 ? mark : 'N', flag.doorSysLine == 8 ? mark : 'N',
                       flag.doorSysLine == 9 ? mark : 'N');
  };
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  Screen& console = run.console();
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));

  // From the status line the key brings up the legend with the flag switched on...
  run.typeLocal(flag.key);
  ASSERT_TRUE(console::waitForRow(run, console, 25, legendWith('Y')));
  EXPECT_EQ(console.rowText(24), kLegendRow24);
  // ... and again, with the legend already up, off.
  run.typeLocal(flag.key);
  ASSERT_TRUE(console::waitForRow(run, console, 25, legendWith('N')));
  EXPECT_EQ(console.rowText(24), kLegendRow24);
  // A third time leaves it on for the BBS.
  run.typeLocal(flag.key);
  ASSERT_TRUE(console::waitForRow(run, console, 25, legendWith('Y')));
  ASSERT_NO_FATAL_FAILURE(quit(run));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).set(flag.doorSysLine, "Y").bytes());
}

INSTANTIATE_TEST_SUITE_P(FunctionKeys, ConsoleFlagKeys,
                         ::testing::Values(FlagKey{"f3Printer", console::kF3, 7},
                                           FlagKey{"f4PageBell", console::kF4, 8},
                                           FlagKey{"f7CallerAlarm", console::kF7, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleSysopKeys, f8SendsTheCallerBackToTheBbsWithTheFarewell) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.typeLocal(console::kF8);
  // The farewell follows the command prompt of row 20.
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 21, visit::centredColumn(visit::kThankYou),
                                visit::kThankYou));
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 23, 22, "Please wait while TEST BBS reloads."));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_FALSE(run.caller().contains(visit::kTopTenQuestion));
}

TEST_F(ConsoleSysopKeys, f9SwitchesTheLocalDisplayOffAndOnWhileTheCallerGoesOn) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();
  ASSERT_TRUE(run.waitForTextAt(console, 13, 45, "$1.00"));

  run.typeLocal(console::kF9);
  ASSERT_TRUE(run.waitUntil(
      [&] {
        for (int row = 1; row <= 25; ++row)
          if (!console.rowText(row).empty()) return false;
        return true;
      },
      stepDeadline()))
      << console.dump();

  // R redraws the status screen: the caller gets it, the dark console nothing.
  size_t callerMark = run.caller().log().size();
  size_t consoleMark = console.log().size();
  caller.type("R");
  ASSERT_TRUE(run.waitForBytesAfter(run.caller(), callerMark, "$1.00"));
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 20, 64, ">"));
  run.readFor(200ms);
  EXPECT_EQ(console.log().find("$1.00", consoleMark), std::string::npos);
  EXPECT_EQ(console.rowText(13), "");

  // Back on: the status rows and the caller's screen as it stands return at once, the
  // cursor at the command prompt.
  run.typeLocal(console::kF9);
  ASSERT_TRUE(console::waitForRow(run, console, 24, console::typicalRow24(8)));
  ASSERT_TRUE(console::waitForRow(run, console, 25, console::typicalRow25(60, "14:03")));
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(console.rowText(row), run.caller().rowText(row));
  EXPECT_TRUE(run.waitForCursor(console, Position{20, 66}));
  EXPECT_EQ(console.cell(20, 64).bg, 6);
  caller.type("R");
  ASSERT_TRUE(run.waitForBytesAfter(console, console.log().size(), "$1.00"));
  ASSERT_NO_FATAL_FAILURE(quit(run));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

TEST_F(ConsoleSysopKeys, f9LeftOffIsWrittenBackToDoorSys) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.typeLocal(console::kF9);
  ASSERT_TRUE(run.waitUntil([&] { return run.console().rowText(25).empty(); }, stepDeadline()));
  ASSERT_NO_FATAL_FAILURE(quit(run));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).set(6, "N").bytes());
}

// Thirty times faster, so a chat of three minutes takes six seconds.
TEST_F(ConsoleSysopKeys, f10ChatShowsBothSidesInLightGreenAndGivesTheChatMinutesBack) {
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x30";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();
  Screen& callerScreen = run.caller();

  run.typeLocal(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 1, 1, "Sysop CHAT active at "));
  const int started = console::minuteOfDay(callerScreen.text(1, 22, 5));
  ASSERT_GE(started, 14 * 60 + 3) << callerScreen.dump();
  ASSERT_TRUE(
      run.waitForTextAt(console, 1, 1, "Sysop CHAT active at " + console::clockText(started)));
  EXPECT_EQ(callerScreen.cell(1, 1).fg, 15);

  caller.type("hello sysop\r");
  ASSERT_TRUE(run.waitForTextAt(console, 3, 1, "hello sysop"));
  run.typeLocal("hello caller\r");
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 4, 1, "hello caller"));
  ASSERT_TRUE(run.waitForTextAt(console, 4, 1, "hello caller"));
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 3, 1, "hello sysop"));
  for (Screen* screen : {&console, &callerScreen}) {
    for (auto [row, column] : {std::pair{3, 1}, {3, 11}, {4, 1}, {4, 12}}) {
      EXPECT_EQ(screen->cell(row, column).fg, 10) << row << "," << column;
      EXPECT_EQ(screen->cell(row, column).bg, 0) << row << "," << column;
    }
  }
  // The status rows go on under the chat; let three minutes pass.
  ASSERT_TRUE(run.waitForTextAt(console, 25, 75, console::clockText(started + 3), Deadline(30s)));

  run.typeLocal(console::kEsc);
  const std::string endedText = "\x1b[1;37;40mSysop CHAT ended at ";
  ASSERT_TRUE(run.waitForBytes(callerScreen, endedText));
  const size_t endAt = callerScreen.log().find(endedText) + endedText.size();
  ASSERT_TRUE(run.waitForBytesAfter(callerScreen, endAt, "\x1b[0m"));
  const int ended = console::minuteOfDay(callerScreen.log().substr(endAt, 5));
  ASSERT_GE(ended - started, 3) << callerScreen.dump();
  ASSERT_TRUE(run.waitForBytes(console, "Sysop CHAT ended at " + console::clockText(ended)));
  // Then the status screen the chat interrupted, on both screens, cursor at the prompt.
  for (Screen* screen : {&callerScreen, &console}) {
    ASSERT_TRUE(run.waitForTextAt(*screen, 13, 45, "$1.00"));
    ASSERT_TRUE(run.waitForTextAt(*screen, 20, 64, ">"));
    EXPECT_FALSE(screen->contains("Sysop CHAT")) << screen->dump();
    EXPECT_TRUE(run.waitForCursor(*screen, Position{20, 66}));
  }

  run.typeLocal(console::kF8);
  ASSERT_TRUE(run.expectExit(0));
  // The figures last drawn, and written back: the chat's minutes were given back, so only the
  // minutes in the door before the chat and after it count.
  console::StatusTimes last = console::statusTimes(console);
  ASSERT_GE(last.clock, ended) << console.dump();
  const int doorStart = 14 * 60 + 3;
  EXPECT_EQ(last.left, 60 - (last.clock - doorStart) + (ended - started)) << console.dump();
  EXPECT_EQ(DoorSys::parse(dir.read("DOOR.SYS")).line(19), std::to_string(last.left));
}

// The opening screen's "Press ENTER" takes one key without a line end; a chat opened there
// still starts a new line at every Enter, and the prompt keeps its own way afterwards.
TEST_F(ConsoleSysopKeys, f10AtAPressEnterPromptStartsALineAtEveryEnterAndGivesThePromptBack) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  Screen& callerScreen = run.caller();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  const std::string title = callerScreen.rowText(1);
  run.typeLocal(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 1, 1, "Sysop CHAT active at "));
  run.typeLocal("first line\rsecond line");
  for (Screen* screen : {&callerScreen, &run.console()}) {
    ASSERT_TRUE(run.waitForTextAt(*screen, 4, 1, "second line"));
    EXPECT_EQ(screen->rowText(3), "first line");
  }
  run.typeLocal(console::kEsc);
  ASSERT_TRUE(run.waitForTextOnRow(callerScreen, 23, visit::kPressEnter));
  ASSERT_TRUE(run.waitForTextOnRow(run.console(), 23, visit::kPressEnter));
  EXPECT_EQ(callerScreen.rowText(1), title);
  EXPECT_EQ(run.console().rowText(1), title);
  caller.type("\r");
  ASSERT_TRUE(run.waitForTextOnRow(callerScreen, 4, "You may play SPRIZZLE 3 times today!"));
  run.typeLocal(console::kF8);
  ASSERT_TRUE(run.expectExit(0));
}

// A word with no blank to wrap at fills the row and goes on at the start of the next one, on
// both screens, from either side; a word carried down that is itself longer than a row too.
TEST_F(ConsoleSysopKeys, f10ChatCarriesAWordLongerThanTheRowOnToTheNextRow) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.typeLocal(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at "));
  caller.type(std::string(100, 'x') + "\r");
  // Both sides type into one stream: the sysop starts once the caller's line has ended.
  ASSERT_TRUE(run.waitForCursor(run.console(), Position{5, 1}));
  run.typeLocal("ok " + std::string(170, 'y') + "!");
  // A row takes 79 characters: the one that reaches column 80 wraps, as at a blank.
  const std::vector<std::string> rows{
      std::string(79, 'x'), std::string(21, 'x'), "ok",
      std::string(79, 'y'), std::string(79, 'y'), std::string(12, 'y') + "!"};
  for (Screen* screen : {&run.caller(), &run.console()}) {
    ASSERT_TRUE(run.waitForTextAt(*screen, 8, 1, rows.back())) << screen->dump();
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(screen->rowText(static_cast<int>(i) + 3), rows[i]) << screen->dump();
    EXPECT_EQ(screen->cell(4, 20).fg, 10);
  }
  run.typeLocal(console::kEsc);
  ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 20, ">"));
  ASSERT_NO_FATAL_FAILURE(quit(run));
}

TEST_F(ConsoleSysopKeys, f5ShellRunsAtTheConsoleAndTheCallersKeysWaitForIt) {
  // The sysop's shell: reads one line from the console, leaves it in a file, ends.
  const std::string shell = dir.pathOf("sysop-shell");
  dir.write("sysop-shell", "#!/bin/sh\nread line\necho \"$line\" > shell-ran\nexit 0\n");
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
  DoorOptions options = clockAt(kQuietClock);
  // The sysop named the console (the harness's /dev/tty) and allows a shell on it.
  options.extraEnvironment = {"SHELL=" + shell, "SPRIZZLE_SHELL=on"};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& callerScreen = run.caller();

  run.typeLocal(console::kF5);
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 21, 1, "Sysop has exited to DOS ..."));
  EXPECT_EQ(callerScreen.cell(21, 1).fg, 12);
  // The caller's Q waits while the sysop is away.
  caller.type("Q");
  run.readFor(300ms);
  EXPECT_FALSE(callerScreen.contains(visit::kTopTenQuestion));
  EXPECT_FALSE(dir.exists("shell-ran"));

  run.typeLocal("sysop was here\r");
  // The interrupted command prompt takes the Q typed meanwhile.
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("shell-ran"), "sysop was here\n");

  // The Q's top-ten screens soon cleared the welcome back; the caller's screen as it stood
  // just before that.
  const std::string& log = callerScreen.log();
  const size_t back = log.find("I'm back. Thanks for waiting!");
  ASSERT_NE(back, std::string::npos) << visible(log);
  Screen before(Encoding::kCp437);
  before.feed(log.substr(0, log.find("\x1b[2J", back)));
  EXPECT_EQ(before.rowText(3), placed({{25, "I'm back. Thanks for waiting!"}})) << before.dump();
  EXPECT_EQ(before.rowText(5), placed({{28, "Press ENTER to continue"}})) << before.dump();
  EXPECT_EQ(before.cell(3, 25).fg, 11);
  EXPECT_EQ(before.cell(5, 28).fg, 11);
  EXPECT_EQ(before.text(6, 1, 1), "Q");  // the caller's key, echoed after the texts
  for (int row : {1, 2, 4}) EXPECT_EQ(before.rowText(row), "") << row;
  EXPECT_LT(back, log.find(visit::kTopTenQuestion));
  // The console was the door's again, status rows and all.
  EXPECT_EQ(run.console().rowText(25), console::typicalRow25(60, "14:03"));
  EXPECT_NE(run.console().log().find("\x1b[3;25f\x1b[1;36;40mI'm back. Thanks for waiting!"),
            std::string::npos);
}

// A caller's terminal sends the very same bytes for its arrow and function keys; from the
// caller's line they are only text. At the cups prompt they are echoed and erased again.
TEST_F(ConsoleSysopKeys, theSameSequencesFromTheCallerAreDroppedWhole) {
  DoorRun run(dir.path(), clockAt(kQuietClock));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  caller.type("N");
  Screen& callerScreen = run.caller();
  ASSERT_TRUE(run.waitForTextAt(callerScreen, 9, 31, ">"));
  Screen& console = run.console();

  for (const char* key : {console::kUp, console::kDown, console::kRight, console::kLeft,
                          console::kHome, console::kHomeVt, console::kF3, console::kF4,
                          console::kF5, console::kF7, console::kF8, console::kF9, console::kF10}) {
    // Only the digit after the sequence is typed into the field.
    caller.type(std::string(key) + "1");
    ASSERT_TRUE(run.waitForTextAt(callerScreen, 9, 32, "1    ")) << visible(key);
    caller.type("\b");
    ASSERT_TRUE(run.waitForTextAt(callerScreen, 9, 32, "     ")) << visible(key);
  }
  run.readFor(300ms);
  EXPECT_EQ(console.rowText(24), console::typicalRow24(8));
  EXPECT_EQ(console.rowText(25), console::typicalRow25(60, "14:03"));
  EXPECT_EQ(console.text(9, 31, 1), ">");  // the display is still on
  EXPECT_FALSE(callerScreen.contains("Sysop CHAT"));
  EXPECT_FALSE(callerScreen.contains("Sysop has exited"));
  EXPECT_FALSE(callerScreen.contains(visit::kThankYou));

  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

}  // namespace
}  // namespace e2e
