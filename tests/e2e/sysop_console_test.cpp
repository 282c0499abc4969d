// Who is the sysop is never guessed from the door's own terminal: a BBS relays its callers
// through pseudo-terminals. A visit from a drop file has a sysop's console only where the
// sysop names one in SPRIZZLE_CONSOLE, and its shell only with SPRIZZLE_SHELL=on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"
#include "support/text_bytes.h"

namespace e2e {
namespace {

constexpr const char* kToday = "07-04-1994";

// The caller SLYFOX (real name JANE PUBLIC) with 55 minutes, ANSI, node 1.
std::string door32Sys(const char* commType, const char* handle) {
  return testing_support::crlfLines({commType, handle, "38400", "NIGHT OWL BBS 1.0", "17",
                                     "JANE PUBLIC", "SLYFOX", "110", "55", "1", "1"});
}

// Every sysop key as a terminal sends it, Alt-X and Alt-N as Esc and the letter.
const std::vector<std::string> kSysopKeys = {
    console::kUp, console::kDown, console::kLeft, console::kRight, console::kHome,
    console::kF3, console::kF4,   console::kF7,   console::kF9,    console::kF10,
    "\x1bx",      "\x1bn",        console::kF8};

// A shell that leaves a mark when it runs.
std::string markingShell(const DoorDir& dir) {
  dir.write("shell", "#!/bin/sh\ntouch shell-ran\nexit 0\n");
  const std::string shell = dir.pathOf("shell");
  EXPECT_EQ(::chmod(shell.c_str(), 0755), 0);
  return shell;
}

// The door wrote nothing on this terminal of its own: what is there is the terminal's own echo
// of the keys typed on it (Esc shown as ^[), and a status line, a colour or a cursor move
// would need an Esc.
::testing::AssertionResult nothingFromTheDoor(const Screen& screen) {
  const std::string& log = screen.log();
  if (log.find('\x1b') != std::string::npos || log.find('\a') != std::string::npos)
    return ::testing::AssertionFailure() << "the door wrote: " << visible(log);
  for (int row : {24, 25})
    if (!screen.rowText(row).empty()) return ::testing::AssertionFailure() << screen.dump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult quitVisit(DoorRun& run) {
  Seat caller = run.callerSeat();
  if (auto r = visit::quitToTopTenQuestion(caller); !r) return r;
  if (auto r = visit::declineTopTen(caller); !r) return r;
  if (auto r = visit::farewell(caller); !r) return r;
  return run.expectExit(0);
}

// The reproduction a BBS that runs doors on standard I/O gave: DOOR32.SYS names the caller's
// socket, while the door's standard I/O is the relay that carries the same caller's bytes.
TEST(RelayedCaller, keysThroughTheRelayReachNoShellNoSysopKeyAndNoStatusLine) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.writeDoorCfg("DOOR32.SYS");
  const std::string drop = door32Sys("2", "3");
  dir.write("DOOR32.SYS", drop);
  DoorOptions options;
  options.line = CallerLine::kSocket;
  options.sysopConsole = "";  // as the BBS starts the door: nothing named
  options.extraEnvironment = {"COM1=", "SHELL=/bin/sh"};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));

  Screen& relay = run.console();
  run.typeLocal(console::kF5);
  run.readFor(300ms);
  run.typeLocal("echo PWNED-$((6*7))\r");
  run.readFor(300ms);
  run.typeLocal("exit\r");
  for (const std::string& key : kSysopKeys) {
    run.typeLocal(key);
    run.readFor(150ms);
  }
  run.readFor(300ms);
  // Anywhere in what either side received, not only on the screen as it stands now.
  for (const char* text : {"PWNED-42", "Sysop has exited", "CHAT"}) {
    EXPECT_EQ(relay.log().find(text), std::string::npos) << text << "\n" << visible(relay.log());
    EXPECT_EQ(run.caller().log().find(text), std::string::npos) << text;
  }
  // F8 did not send the caller back: the visit is still the caller's to end.
  ASSERT_TRUE(quitVisit(run));
  EXPECT_TRUE(nothingFromTheDoor(relay));
  EXPECT_EQ(dir.read("DOOR32.SYS"), drop);
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", kToday, 0}, {"SLYFOX", kToday, 1}}));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

// DOOR32.SYS comm type 0 from a BBS that writes it for every standard-I/O door: the caller,
// not the sysop, is on the door's standard I/O.
TEST(Door32CommTypeZero, isTheCallerOnStandardIoUnderTheDropFilesNameWithoutSysopKeys) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.writeDoorCfg("DOOR32.SYS");
  const std::string drop = door32Sys("0", "-1");
  dir.write("DOOR32.SYS", drop);
  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.extraEnvironment = {"SHELL=" + markingShell(dir)};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  // The caller's terminal was asked whether it speaks ANSI, as any remote caller's is.
  EXPECT_EQ(screen.log().substr(0, 6), "\x0c \x1b[6n") << visible(screen.log());
  EXPECT_EQ(screen.rowText(24), "") << screen.dump();
  EXPECT_EQ(screen.rowText(25), "") << screen.dump();

  for (const std::string& key : {std::string(console::kF5), std::string(console::kF10),
                                 std::string(console::kUp), std::string(console::kF8)}) {
    caller.type(key);
    run.readFor(150ms);
  }
  run.readFor(300ms);
  EXPECT_FALSE(dir.exists("shell-ran"));
  for (const char* text : {"Sysop has exited", "CHAT"})
    EXPECT_EQ(screen.log().find(text), std::string::npos) << text;
  ASSERT_TRUE(quitVisit(run));
  EXPECT_FALSE(dir.exists("shell-ran"));
  for (const char* console : {"(LOCAL)", "HOME=Help", "F5=Shell"})
    EXPECT_EQ(screen.log().find(console), std::string::npos) << console;
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", kToday, 0}, {"SLYFOX", kToday, 1}}));
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "SLYFOX", kToday, "14:03:22"));
  EXPECT_EQ(dir.read("DOOR32.SYS"), drop);
}

// A console the sysop names, taken or refused with its reason.
struct NamedConsole {
  const char* name;
  CallerLine line;
  const char* path;     // with the harness's {console} and {caller}
  const char* refusal;  // in GTWICK.ERR; empty when the console is taken
};

void PrintTo(const NamedConsole& value, std::ostream* out) { *out << value.name; }

const NamedConsole kNamedConsoles[] = {
    {"controllingTerminal", CallerLine::kDevice, "/dev/tty", ""},
    {"terminalByItsPath", CallerLine::kDevice, "{console}", ""},
    {"besideASocketCaller", CallerLine::kSocket, "{console}", ""},
    {"notATerminal", CallerLine::kDevice, "/dev/null", " is not a terminal"},
    {"regularFile", CallerLine::kDevice, "console.txt", " is not a terminal"},
    {"noSuchDevice", CallerLine::kDevice, "/dev/no-such-console", "No such file"},
    {"theCallersLine", CallerLine::kDevice, "{caller}", " is the caller's line"},
    {"standardIoCarryingTheCaller", CallerLine::kStdio, "/dev/tty", " is the caller's line"},
    {"standardIoByPath", CallerLine::kStdio, "{console}", " is the caller's line"},
};

class NamedConsoles : public TypicalDoorTest, public ::testing::WithParamInterface<NamedConsole> {};

TEST_P(NamedConsoles, areTheSysopsOnlyWhenTheyAreATerminalTheCallerDoesNotReach) {
  const NamedConsole& c = GetParam();
  const bool taken = std::string(c.refusal).empty();
  dir.write("console.txt", "");
  DoorOptions options;
  options.line = c.line;
  options.sysopConsole = c.path == std::string("console.txt") ? dir.pathOf("console.txt") : c.path;
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();

  if (taken) {
    ASSERT_TRUE(run.waitForTextAt(console, 25, 60, "HOME=Help")) << console.dump();
    // A sysop key from the console acts: Home shows the key legend.
    run.typeLocal(console::kHome);
    ASSERT_TRUE(run.waitForTextOnRow(console, 25, "F10=Chat"));
    EXPECT_FALSE(run.caller().contains("F10=Chat"));
    ASSERT_TRUE(quitVisit(run));
    EXPECT_FALSE(dir.exists("GTWICK.ERR")) << dir.read("GTWICK.ERR");
    return;
  }

  // Refused: the visit goes on without a console, the sysop keys with it.
  if (c.line == CallerLine::kStdio) {
    caller.type(console::kF10);
  } else {
    run.typeLocal(console::kF10);
  }
  run.readFor(500ms);
  EXPECT_EQ(run.caller().log().find("CHAT"), std::string::npos) << run.caller().dump();
  ASSERT_TRUE(quitVisit(run));
  if (c.line == CallerLine::kStdio) {
    EXPECT_EQ(console.log().find("HOME=Help"), std::string::npos) << visible(console.log());
  } else {
    EXPECT_TRUE(nothingFromTheDoor(console));
  }
  // Not a byte of a console reached the caller, before the refusal or after it.
  for (const char* text : {"HOME=Help", "JOHN SMITH"})
    EXPECT_EQ(run.caller().log().find(text), std::string::npos) << text;
  EXPECT_EQ(dir.read("console.txt"), "");
  const std::string log = dir.read("GTWICK.ERR");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("REFUSED"), std::string::npos) << log;
  EXPECT_NE(log.find("SPRIZZLE_CONSOLE "), std::string::npos) << log;
  EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(Paths, NamedConsoles, ::testing::ValuesIn(kNamedConsoles),
                         [](const auto& info) { return std::string(info.param.name); });

// A BBS that relays its caller on standard I/O, and a sysop who names a terminal of their own:
// the console and its keys are the sysop's there, and nothing of them reaches the caller.
TEST(ConsoleBesideStandardIo, showsTheVisitAndTakesTheSysopKeysThereAlone) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.writeDoorCfg("DOOR32.SYS");
  dir.write("DOOR32.SYS", door32Sys("2", "-1"));
  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.sysopTerminal = true;
  options.sysopConsole = "{sysop}";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& sysop = run.sysopScreen();
  ASSERT_TRUE(run.waitForTextAt(sysop, 13, 45, "$1.00")) << sysop.dump();
  ASSERT_TRUE(run.waitForTextAt(sysop, 25, 60, "HOME=Help")) << sysop.dump();
  EXPECT_NE(sysop.rowText(24).find("SLYFOX"), std::string::npos) << sysop.dump();

  // F10 from the sysop's terminal: chat, on both screens.
  run.typeAtSysopTerminal(console::kF10);
  ASSERT_TRUE(run.waitForText(run.caller(), "CHAT"));
  run.typeAtSysopTerminal(console::kEsc);
  run.readFor(300ms);
  // The same key from the caller is no sysop key: nothing more arrives for it.
  const size_t before = run.caller().log().size();
  caller.type(console::kF10);
  run.readFor(300ms);
  EXPECT_EQ(run.caller().log().find("CHAT", before), std::string::npos)
      << visible(run.caller().log().substr(before));
  ASSERT_TRUE(quitVisit(run));
  for (const char* text : {"HOME=Help", "(38400)"})
    EXPECT_EQ(run.caller().log().find(text), std::string::npos) << text;
  EXPECT_FALSE(dir.exists("GTWICK.ERR")) << dir.read("GTWICK.ERR");
}

// F5 on a console the sysop named starts a shell only when they allowed it.
struct ShellSetting {
  const char* name;
  std::optional<std::string> value;
  bool runs;
};

void PrintTo(const ShellSetting& value, std::ostream* out) { *out << value.name; }

class NamedConsoleShell : public TypicalDoorTest,
                          public ::testing::WithParamInterface<ShellSetting> {};

TEST_P(NamedConsoleShell, runsOnlyWhenTheSysopAllowsIt) {
  const ShellSetting& c = GetParam();
  DoorOptions options;
  options.extraEnvironment = {"SHELL=" + markingShell(dir)};
  if (c.value) options.extraEnvironment.push_back("SPRIZZLE_SHELL=" + *c.value);
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 60, "HOME=Help"));

  run.typeLocal(console::kF5);
  if (c.runs) {
    ASSERT_TRUE(run.waitForText(run.caller(), "I'm back. Thanks for waiting!"));
  } else {
    run.readFor(500ms);
  }
  EXPECT_EQ(dir.exists("shell-ran"), c.runs);
  EXPECT_EQ(run.caller().log().find("Sysop has exited") != std::string::npos, c.runs);
  // The rest of the sysop keys stay the sysop's either way: Home shows the legend.
  run.typeLocal(console::kHome);
  ASSERT_TRUE(run.waitForTextOnRow(run.console(), 25, "F10=Chat"));
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(Settings, NamedConsoleShell,
                         ::testing::Values(ShellSetting{"offByDefault", std::nullopt, false},
                                           ShellSetting{"onWhenAllowed", std::string("on"), true},
                                           ShellSetting{"anyOtherWordIsOff", std::string("yes"),
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
