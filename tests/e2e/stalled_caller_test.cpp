// A caller who keeps typing but never reads what the door sends: once the line has taken
// nothing for a minute the door treats the caller as gone, hands the drop file back and
// frees the node, on every kind of line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

struct StalledCase {
  const char* name;
  CallerLine line;
  const char* port;  // DOOR.SYS line 1
  std::vector<std::string> environment;
};

void PrintTo(const StalledCase& value, std::ostream* out) { *out << value.name; }

class StalledCaller : public ::testing::TestWithParam<StalledCase> {};

// Ten times faster: the minute of a full line lasts six real seconds, the four minutes of
// the keyboard time-out twenty-four.
TEST_P(StalledCaller, whoNeverReadsIsTakenForAHangUpAndTheDropFileGoesBack) {
  const StalledCase& c = GetParam();
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(1, c.port);
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x10";
  options.line = c.line;
  options.extraEnvironment = c.environment;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));

  // Redraws, and help screens with the Enter that leaves them, until the line is full.
  run.stopReadingCaller();
  const size_t sent = run.flood("RRRRRRRRRRH\r", Deadline(3s));
  EXPECT_GT(sent, 1000u);
  ASSERT_TRUE(run.expectExit(0, Deadline(60s)));

  // A hang-up's way out: the figures go back to the BBS, and no farewell is tried. The line
  // filled within seconds of 14:03, so a minute later at most two or three minutes of the
  // sixty are used; the four minutes of the keyboard time-out would have used six or more.
  const DoorSys back = DoorSys::parse(dir.read("DOOR.SYS"));
  const int left = std::stoi(back.line(19));
  EXPECT_GE(left, 57);
  EXPECT_LE(left, 60);
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(left).bytes());
  EXPECT_FALSE(run.caller().contains(visit::kThankYou));
  EXPECT_FALSE(run.caller().contains("Keyboard timeout"));
  if (c.line != CallerLine::kStdio) {
    EXPECT_TRUE(run.console().contains("Carrier lost ...")) << run.console().dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StalledCaller,
    ::testing::Values(StalledCase{"standardIo", CallerLine::kStdio, "COM1:", {}},
                      StalledCase{"socket", CallerLine::kSocket, "COM1:", {}},
                      StalledCase{"telnet", CallerLine::kSocket, "COM2:", {"COM2=telnet:3"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
