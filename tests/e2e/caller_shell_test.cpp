// A remote caller whose bytes reach the door's own terminal never gets the sysop's shell: not
// through a door directory whose path holds the letters LOCAL, and not through a port that is
// the door's standard input under another name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

// F5 as the terminals a caller may use send it: xterm, the linux console, vt100-style.
const std::vector<std::string> kF5Forms = {"\x1b[15~", "\x1b[[E", "\x1bOt"};

struct CallerOnConsole {
  const char* name;
  // The configuration file's path under the door directory.
  const char* configFile;
  std::optional<std::string> com1;
};

void PrintTo(const CallerOnConsole& value, std::ostream* out) { *out << value.name; }

class CallerShell : public TypicalDoorTest,
                    public ::testing::WithParamInterface<CallerOnConsole> {};

TEST_P(CallerShell, f5InEveryFormRunsNoShellAndTheVisitStaysTheCallers) {
  const CallerOnConsole& c = GetParam();
  std::filesystem::create_directories(
      std::filesystem::path(dir.pathOf(c.configFile)).parent_path());
  dir.write(c.configFile, dir.read("door.cfg"));
  // The shell a sysop would get: it leaves a mark and ends.
  dir.write("shell", "#!/bin/sh\ntouch shell-ran\nexit 0\n");
  const std::string shell = dir.pathOf("shell");
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);

  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.com1 = c.com1;
  options.arguments = {dir.pathOf(c.configFile)};
  options.extraEnvironment = {"SHELL=" + shell};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  for (const std::string& f5 : kF5Forms) caller.type(f5);
  run.readFor(500ms);
  EXPECT_FALSE(dir.exists("shell-ran"));
  EXPECT_FALSE(screen.contains("Sysop has exited")) << visible(screen.log());

  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_FALSE(dir.exists("shell-ran"));
  // The caller's own visit: the drop file was read and is written back, and the log names them.
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_NE(dir.read("sprzl.log").find("JOHN SMITH enter the door"), std::string::npos)
      << dir.read("sprzl.log");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CallerShell,
    ::testing::Values(
        CallerOnConsole{"configUnderUsrLocalOnStandardIo", "usr/local/door.cfg", std::nullopt},
        CallerOnConsole{"configUnderLocalDirectoryNamedStdio", "Local/door.cfg",
                        std::string("stdio")},
        CallerOnConsole{"portReopensStandardInput", "door.cfg", std::string("/proc/self/fd/0")},
        CallerOnConsole{"portIsTheControllingTerminal", "door.cfg", std::string("/dev/tty")},
        CallerOnConsole{"portIsStandardInputsDescriptor", "door.cfg", std::string("fd:0")}),
    [](const auto& info) { return std::string(info.param.name); });

class LocalShell : public TypicalDoorTest {};

// The sysop's own local game keeps F5.
TEST_F(LocalShell, localGameAtTheSysopsTerminalKeepsTheShell) {
  dir.write("shell", "#!/bin/sh\ntouch shell-ran\nexit 0\n");
  const std::string shell = dir.pathOf("shell");
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
  DoorOptions options;
  options.line = CallerLine::kNone;
  options.arguments = {"local"};
  options.extraEnvironment = {"SHELL=" + shell};
  DoorRun run(dir.path(), options);
  Seat sysop = run.consoleSeat();
  ASSERT_TRUE(visit::toStatusScreen(sysop));
  sysop.type("\x1b[15~");
  ASSERT_TRUE(run.waitForText(run.console(), "I'm back. Thanks for waiting!"));
  EXPECT_TRUE(dir.exists("shell-ran"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(sysop));
  ASSERT_TRUE(visit::declineTopTen(sysop));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.bytes());
}

}  // namespace
}  // namespace e2e
