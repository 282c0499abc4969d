// The start-up refusals as the sysop sees them: each ends the door at once, tells the caller on
// the line COM1 names no more than that the door is not set up, and writes no game file or drop
// file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "support/drop_file_kinds.h"

namespace e2e {
namespace {

struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(const DoorDir&)> prepare;
  std::vector<std::string> consoleTexts;
  const char* logged;  // the GTWICK.ERR line's start, or nullptr when none is written
  bool callerTold;     // a configuration file was named: the caller hears it is not set up
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class StartupRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StartupRefusal, endsAtOnceAndTellsTheCallerOnlyThatItIsNotSetUp) {
  const Refusal& refusal = GetParam();
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(DoorSys::typical());
  refusal.prepare(dir);
  const std::string doorSysBefore = dir.read("DOOR.SYS");

  DoorOptions options;
  options.arguments = refusal.arguments;
  DoorRun run(dir.path(), options);
  std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status) << "the door did not end\n" << run.console().dump();
  EXPECT_EQ(*status, 1);
  for (const auto& text : refusal.consoleTexts)
    EXPECT_TRUE(run.console().contains(text)) << text << "\n" << run.console().dump();
  EXPECT_EQ(run.caller().log(), refusal.callerTold ? kNotSetUpLine : "")
      << visible(run.caller().log());
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSysBefore);
  EXPECT_FALSE(dir.exists("sprzl.log"));
  if (refusal.logged == nullptr) {
    EXPECT_FALSE(dir.exists("GTWICK.ERR"));
  } else {
    EXPECT_EQ(dir.read("GTWICK.ERR").rfind(refusal.logged, 0), 0u) << dir.read("GTWICK.ERR");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupRefusal,
    ::testing::Values(
        Refusal{"noConfigurationFile",
                {},
                [](const DoorDir&) {},
                {"No Configuration file has been specified!"},
                nullptr,
                false},
        Refusal{"unknownDropFileName",
                {"door.cfg"},
                [](const DoorDir& dir) { dir.writeDoorCfg("DOOR.TXT"); },
                testing_support::kConfigurationErrorLines,
                nullptr,
                true},
        Refusal{"missingConfigurationFile",
                {"nowhere.cfg"},
                [](const DoorDir&) {},
                {"File not found  Aborting......."},
                "Gatewick: ERROR #  53  in Line",
                true},
        Refusal{"configurationFileOfThreeLines",
                {"door.cfg"},
                [](const DoorDir& dir) { dir.write("door.cfg", "DOOR.SYS\r\nTEST BBS\r\nx\r\n"); },
                {"Input Past End  Aborting......."},
                "Gatewick: ERROR #  62  in Line",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// ENiGMA½ starts a door in the program's own directory when it is given no working directory.
TEST(StartedOutsideItsDirectory, createsNothingThereAndSaysTheWorkingDirectoryIsWrong) {
  DoorDir door;
  door.writeGameFiles("07-04-1994", 7);
  door.writeDoorCfg(door.pathOf("DOOR.SYS"));
  door.writeDoorSys(DoorSys::typical());
  const std::string doorSys = door.read("DOOR.SYS");
  DoorDir elsewhere(DoorDir::Contents::kEmpty);

  DoorOptions options;
  // The full path lets the door find its configuration from the other directory; with the bare
  // name it would stop earlier, at the missing configuration file, and never come to sysop.cfg.
  options.arguments = {door.pathOf("door.cfg")};
  DoorRun run(elsewhere.path(), options);
  // Status 2 sets this apart from the refusals above, which end with 1.
  ASSERT_TRUE(run.expectExit(2));
  const std::string& shown = run.console().log();
  EXPECT_NE(shown.find("sprizzle: sysop.cfg: file not found in " + elsewhere.path() +
                       ": the working directory is probably wrong"),
            std::string::npos)
      << visible(shown);
  EXPECT_EQ(run.caller().log(), "") << visible(run.caller().log());
  EXPECT_EQ(elsewhere.listing(), std::vector<std::string>{});
  EXPECT_EQ(door.read("DOOR.SYS"), doorSys);
  EXPECT_FALSE(door.exists("sprzl.log"));
}

// On standard I/O the door kit's report of a failure never reaches the caller's screen, only the
// plain line that the door is not set up; the BBS's log of the door's standard error gets the
// report's one line, where standard error is a file of its own.
struct ErrorLog {
  const char* name;
  bool toFile;
};

void PrintTo(const ErrorLog& value, std::ostream* out) { *out << value.name; }

class KitFailureOnStandardIo : public ::testing::TestWithParam<ErrorLog> {};

TEST_P(KitFailureOnStandardIo, reportsToStandardErrorOnlyWhenItIsNoTerminal) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorDir logs(DoorDir::Contents::kEmpty);
  DoorOptions options;
  options.line = CallerLine::kStdio;
  if (GetParam().toFile) options.standardErrorFile = logs.pathOf("door.err");
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(1));

  EXPECT_EQ(run.caller().log(), kNotSetUpLine) << visible(run.caller().log());
  const std::regex logLine(R"(Gatewick: ERROR #  53  in Line 10  ON 07-04-1994 AT \d\d:\d\d:\d\d)");
  const std::string logged = dir.read("GTWICK.ERR");
  EXPECT_TRUE(std::regex_match(logged.substr(0, logged.find("\r\n")), logLine)) << visible(logged);
  if (GetParam().toFile) {
    EXPECT_EQ(logs.read("door.err"), "sprizzle: " + logged.substr(0, logged.find("\r\n")) +
                                         ": File not found: DOOR.SYS (also in GTWICK.ERR)\n");
  } else {
    EXPECT_FALSE(logs.exists("door.err"));
  }
}

INSTANTIATE_TEST_SUITE_P(StandardError, KitFailureOnStandardIo,
                         ::testing::Values(ErrorLog{"aFileOfItsOwn", true},
                                           ErrorLog{"theCallersTerminal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
