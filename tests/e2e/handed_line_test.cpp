// What a BBS hands the door besides the drop file, its handles and its standard error, and
// what the door makes of the odd ones: a handle is the caller's line only when it is a socket
// or a terminal, and the game's own failures never reach a terminal that may be the caller's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"
#include "support/text_bytes.h"

namespace e2e {
namespace {

constexpr const char* kToday = "07-04-1994";

std::string door32Sys(const char* handle) {
  return testing_support::crlfLines({"2", handle, "38400", "NIGHT OWL BBS 1.0", "17", "JANE PUBLIC",
                                     "SLYFOX", "110", "55", "1", "1"});
}

void writeDoor32Directory(const DoorDir& dir, const char* handle) {
  dir.writeGameFiles(kToday, 7);
  dir.writeDoorCfg("DOOR32.SYS");
  dir.write("DOOR32.SYS", door32Sys(handle));
}

// Handles 0, 1 and 2 are the door's standard I/O, whatever that is: here two pipes.
class StandardHandle : public ::testing::TestWithParam<const char*> {};

TEST_P(StandardHandle, isTheCallerOnStandardIo) {
  DoorDir dir;
  writeDoor32Directory(dir, GetParam());
  DoorOptions options;
  options.line = CallerLine::kPipes;
  options.extraEnvironment = {"COM1="};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", kToday, 0}, {"SLYFOX", kToday, 1}}));
  EXPECT_FALSE(dir.exists("GTWICK.ERR")) << dir.read("GTWICK.ERR");
}

INSTANTIATE_TEST_SUITE_P(Handles, StandardHandle, ::testing::Values("0", "1", "2"),
                         [](const auto& info) { return std::string("handle") + info.param; });

// A handle that is open but neither a socket nor a terminal.
struct StrayHandle {
  const char* name;
  bool fifo;
};

void PrintTo(const StrayHandle& value, std::ostream* out) { *out << value.name; }

class StrayHandles : public ::testing::TestWithParam<StrayHandle> {};

TEST_P(StrayHandles, makeADamagedDropFileAndAreNeitherReadNorWritten) {
  DoorDir dir;
  writeDoor32Directory(dir, "3");
  // A stand-in for a BBS's user database, open read-write as descriptor 3.
  const std::string userBase = "USERBASE\x01\x02\x03";
  if (GetParam().fifo) {
    ASSERT_EQ(::mkfifo(dir.pathOf("users.fifo").c_str(), 0600), 0);
  } else {
    dir.write("users.dat", userBase);
  }
  const std::string handed = dir.pathOf(GetParam().fifo ? "users.fifo" : "users.dat");
  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.extraEnvironment = {"COM1="};
  options.descriptor3File = handed;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(1)) << run.caller().dump();

  // The caller heard nothing at all.
  EXPECT_EQ(run.caller().log(), "") << visible(run.caller().log());
  if (!GetParam().fifo) {
    EXPECT_EQ(dir.read("users.dat"), userBase);
  }
  const std::string logged = dir.read("GTWICK.ERR");
  EXPECT_EQ(logged.rfind("Gatewick: ERROR #  52  in Line", 0), 0u) << logged;
  EXPECT_EQ(dir.read("DOOR32.SYS"), door32Sys("3"));
  EXPECT_FALSE(dir.exists("sprzl.log"));
  EXPECT_FALSE(dir.exists("players.dat.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrayHandles,
                         ::testing::Values(StrayHandle{"regularFile", false},
                                           StrayHandle{"pipe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's own failures, as the kit's report: on a standard error that is a log of its own,
// in GTWICK.ERR when the door stands in its directory, and never on the caller's terminal.
struct GameFailure {
  const char* name;
  bool inDoorDirectory;  // else started elsewhere, where nothing may be left behind
  bool errorToFile;
};

void PrintTo(const GameFailure& value, std::ostream* out) { *out << value.name; }

class GameFailureOnStandardIo : public ::testing::TestWithParam<GameFailure> {};

TEST_P(GameFailureOnStandardIo, neverReachesTheCallersTerminal) {
  const GameFailure& c = GetParam();
  DoorDir door;
  door.writeGameFiles(kToday, 7);
  door.writeDoorCfg(door.pathOf("DOOR.SYS"));
  door.writeDoorSys(DoorSys::typical());
  DoorDir elsewhere(DoorDir::Contents::kEmpty);
  DoorDir logs(DoorDir::Contents::kEmpty);
  std::string expected;
  if (c.inDoorDirectory) {
    door.remove("players.dat");
    ASSERT_EQ(::mkfifo(door.pathOf("players.dat").c_str(), 0644), 0);
    expected = "sprizzle: players.dat: ";
  } else {
    expected = "sprizzle: sysop.cfg: file not found in " + elsewhere.path();
  }

  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.arguments = {door.pathOf("door.cfg")};
  if (c.errorToFile) options.standardErrorFile = logs.pathOf("door.err");
  DoorRun run(c.inDoorDirectory ? door.path() : elsewhere.path(), options);
  ASSERT_TRUE(run.expectExit(2));

  EXPECT_EQ(run.caller().log().find("sprizzle:"), std::string::npos) << visible(run.caller().log());
  EXPECT_EQ(run.caller().log().find("sysop.cfg"), std::string::npos);
  if (c.errorToFile) {
    EXPECT_EQ(logs.read("door.err").rfind(expected, 0), 0u) << logs.read("door.err");
  }
  if (c.inDoorDirectory) {
    const std::string logged = door.read("GTWICK.ERR");
    EXPECT_EQ(logged.rfind("Gatewick: FAILED ON 07-04-1994 AT ", 0), 0u) << logged;
    EXPECT_NE(logged.find(expected), std::string::npos) << logged;
  } else {
    EXPECT_EQ(elsewhere.listing(), std::vector<std::string>{});
    EXPECT_FALSE(door.exists("GTWICK.ERR"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, GameFailureOnStandardIo,
    ::testing::Values(GameFailure{"wrongDirectoryErrorToTheCallersTerminal", false, false},
                      GameFailure{"wrongDirectoryErrorToALog", false, true},
                      GameFailure{"damagedGameFileErrorToTheCallersTerminal", true, false},
                      GameFailure{"damagedGameFileErrorToALog", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
