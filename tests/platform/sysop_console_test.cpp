/*
 * Builds a SysopConsole for each row of a table and checks which console it picks, whether a shell
 * is offered and what it says when it refuses a name. Each row gives the way the door was started
 * and the two environment settings; a fresh environment per row keeps one case from leaking into
 * the next. One pseudo-terminal serves all rows that need a real terminal.
 */
#include "platform/sysop_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/descriptors.h"
#include "support/fake_platform.h"

namespace {

using platform::SysopConsole;

struct Case {
  const char* name;
  SysopConsole::Start start;
  // nullopt leaves the variable unset, which is a different case from setting it to an empty
  // string.
  std::optional<std::string> console;  // "{pty}" for a terminal the test made
  std::optional<std::string> shell;
  SysopConsole::Kind kind;
  bool shellOffered;
  const char* refusal;  // in refusal(); empty for none
};

// Only the sysop says where the console is: LOCAL and RESET are at the door's own terminal,
// a visit has the one SPRIZZLE_CONSOLE names, if that is a terminal, or none.
TEST(SysopConsole, isWhatTheSysopNamedAndNothingElse) {
  using Kind = SysopConsole::Kind;
  using Start = SysopConsole::Start;
  // In the last row the escape byte becomes "?" while "[2Jx" stays, so showing the refusal cannot
  // clear the screen.
  const std::vector<Case> cases = {
      {"local game", Start::kLocalGame, std::nullopt, std::nullopt, Kind::kOwnTerminal, true, ""},
      {"local game ignores a named one", Start::kLocalGame, "/dev/null", std::nullopt,
       Kind::kOwnTerminal, true, ""},
      {"reset has no shell", Start::kSysopCommand, std::nullopt, "on", Kind::kOwnTerminal, false,
       ""},
      {"visit without a name", Start::kVisit, std::nullopt, "on", Kind::kNone, false, ""},
      {"visit with an empty name", Start::kVisit, "", std::nullopt, Kind::kNone, false, ""},
      {"a terminal", Start::kVisit, "{pty}", std::nullopt, Kind::kNamed, false, ""},
      {"a terminal with its shell", Start::kVisit, "{pty}", "on", Kind::kNamed, true, ""},
      {"only on allows the shell", Start::kVisit, "{pty}", "ON", Kind::kNamed, false, ""},
      {"not a terminal", Start::kVisit, "/dev/null", "on", Kind::kNone, false,
       "SPRIZZLE_CONSOLE /dev/null is not a terminal"},
      {"missing", Start::kVisit, "/nonexistent/tty", std::nullopt, Kind::kNone, false,
       "SPRIZZLE_CONSOLE /nonexistent/tty: No such file or directory"},
      {"control bytes shown as ?", Start::kVisit, "/dev/\x1b[2Jx", std::nullopt, Kind::kNone, false,
       "SPRIZZLE_CONSOLE /dev/?[2Jx: "},
  };
  testing_support::PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  for (const Case& c : cases) {
    testing_support::FakeEnvironment environment;
    if (c.console)
      environment.values["SPRIZZLE_CONSOLE"] = *c.console == "{pty}" ? pty.path : *c.console;
    if (c.shell) environment.values["SPRIZZLE_SHELL"] = *c.shell;
    const SysopConsole console(c.start, environment);
    EXPECT_EQ(console.kind(), c.kind) << c.name;
    EXPECT_EQ(console.shellOffered(), c.shellOffered) << c.name;
    // rfind from position 0 tests for a prefix, so a row may stop before the system's error text,
    // as the last one does.
    EXPECT_EQ(console.refusal().rfind(c.refusal, 0), 0u) << c.name << ": " << console.refusal();
    // An empty prefix matches every text, so rows without a refusal need this exact check.
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(console.refusal(), "") << c.name;
    }
    // Only a named console has a descriptor here; the door's own terminal reports a negative one,
    // like no console at all.
    EXPECT_EQ(console.fd() >= 0, c.kind == Kind::kNamed) << c.name;
    if (c.kind == Kind::kNamed) {
      EXPECT_EQ(console.path(), pty.path);
      EXPECT_EQ(::isatty(console.fd()), 1) << c.name;
    }
  }
}

}  // namespace
