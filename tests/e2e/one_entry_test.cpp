// One menu entry for every node: the BBS names the visit's drop file after the configuration
// file, so a node no configuration file was made for plays as well as the others; and a visit
// that cannot start tells its caller so, on the line known to be theirs and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/dropfile_fixtures.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using drop::crlfLines;

std::string door32Sys(const std::string& handle, const std::string& alias, int node) {
  return crlfLines({"2", handle, "38400", "TEST BBS 1.0", "17", "JANE PUBLIC", alias, "110", "55",
                    "1", std::to_string(node)});
}

// The configuration file names node 1's drop file; nodes 1, 3 and 5 play through one entry
// whose second word is the BBS's path for the node, and each visit is that node's caller's.
TEST(OneEntry, everyNodePlaysFromTheDropFileItsCommandLineNames) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorCfg(dir.pathOf("node1/DOOR.SYS"));
  const std::vector<int> nodes = {1, 3, 5};
  std::vector<DoorSys> written;
  for (int node : nodes) {
    fs::create_directories(dir.pathOf("node" + std::to_string(node)));
    DoorSys doorSys = DoorSys::typical();
    doorSys.set(10, "CALLER OF NODE " + std::to_string(node)).set(4, std::to_string(node));
    dir.write("node" + std::to_string(node) + "/DOOR.SYS", doorSys.bytes());
    written.push_back(doorSys);
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string drop = "node" + std::to_string(nodes[i]) + "/DOOR.SYS";
    DoorOptions options;
    options.line = CallerLine::kStdio;
    options.arguments = {dir.pathOf("door.cfg"), dir.pathOf(drop)};
    DoorRun run(dir.path(), options);
    ASSERT_TRUE(visit::playAndQuit(run.callerSeat())) << drop;
    ASSERT_TRUE(run.expectExit(0)) << drop;
    EXPECT_EQ(dir.read(drop), written[i].rewrittenWith(60).bytes()) << drop;
    // The other nodes' files are as their BBS wrote them, until their own visit.
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const std::string other = "node" + std::to_string(nodes[j]) + "/DOOR.SYS";
      EXPECT_EQ(dir.read(other), written[j].bytes()) << drop << " changed " << other;
    }
  }
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", "07-04-1994", 0},
                                                 {"CALLER OF NODE 1", "07-04-1994", 1},
                                                 {"CALLER OF NODE 3", "07-04-1994", 1},
                                                 {"CALLER OF NODE 5", "07-04-1994", 1}}));
}

// Where the caller is: on the socket a readable DOOR32.SYS names (the configuration file is
// what is missing), told there; on the door's standard I/O with no file to say so, nothing.
TEST(NotSetUp, toldOnTheSocketTheDoor32SysNamesWhenTheConfigurationFileIsMissing) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  fs::create_directories(dir.pathOf("node7"));
  dir.write("node7/DOOR32.SYS", door32Sys("3", "SLYFOX", 7));
  DoorOptions options;
  options.line = CallerLine::kSocket;
  options.extraEnvironment = {"COM1="};  // the socket is known from DOOR32.SYS alone
  options.arguments = {dir.pathOf("sprizzle7.cfg"), dir.pathOf("node7/DOOR32.SYS")};
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(1));
  EXPECT_EQ(run.caller().log(), kNotSetUpLine) << visible(run.caller().log());
  EXPECT_EQ(run.console().log().find("not set up"), std::string::npos)
      << visible(run.console().log());
  EXPECT_NE(dir.read("GTWICK.ERR").find("ERROR #  53"), std::string::npos);
}

// A DOOR32.SYS local logon is a caller the BBS relays on standard I/O: told there, and the
// descriptor its handle names, which may be anybody's, hears nothing.
TEST(NotSetUp, toldOnStandardIoForADoor32SysLocalLogonWhateverItsHandle) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  dir.write("DOOR32.SYS", crlfLines({"0", "3", "38400", "TEST BBS 1.0", "17", "JANE PUBLIC",
                                     "SLYFOX", "110", "55", "1", "1"}));
  DoorOptions options;
  options.line = CallerLine::kSocket;
  options.extraEnvironment = {"COM1="};
  options.arguments = {dir.pathOf("none.cfg"), dir.pathOf("DOOR32.SYS")};
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(1));
  EXPECT_EQ(run.console().log(), kNotSetUpLine) << visible(run.console().log());
  EXPECT_EQ(run.caller().log(), "") << visible(run.caller().log());
}

TEST(NotSetUp, saysNothingOnStandardIoWhenNoFileNamesTheCallersLine) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorOptions options;
  options.line = CallerLine::kStdio;
  // A DOOR32.SYS that is not there may have named a socket: the terminal is anybody's.
  options.arguments = {dir.pathOf("door.cfg"), dir.pathOf("node9/DOOR32.SYS")};
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(1));
  EXPECT_EQ(run.console().log(), "") << visible(run.console().log());
  EXPECT_EQ(dir.read("GTWICK.ERR").rfind("Gatewick: ERROR #", 0), 0u);
}

}  // namespace
}  // namespace e2e
