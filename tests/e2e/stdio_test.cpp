// Callers on descriptors the BBS hands over. On standard I/O the caller is the door's own
// stdin and stdout, and there is no sysop console to draw a status line on; an inherited
// socket is a line like a serial port, with the console still the sysop's.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

struct Com1 {
  const char* name;
  std::optional<std::string> value;
};

// Names the case in failure messages and test lists.
void PrintTo(const Com1& value, std::ostream* out) { *out << value.name; }

class StandardIo : public ::testing::TestWithParam<Com1> {};

TEST_P(StandardIo, wholeVisitWithoutStatusLineOrSysopKeys) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.com1 = GetParam().value;
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  EXPECT_EQ(screen.log().substr(0, 6), "\x0c \x1b[6n") << visible(screen.log());
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.rowText(25), "");

  // F10 as the caller's terminal sends it: the sysop's chat key only on a local keyboard.
  caller.type("\x1b[21~");
  run.readFor(500ms);
  EXPECT_EQ(screen.log().find("CHAT"), std::string::npos) << visible(screen.log());
  EXPECT_EQ(screen.text(13, 45, 5), "$1.00") << screen.dump();
  EXPECT_EQ(screen.text(20, 64, 1), ">") << screen.dump();

  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.rowText(25), "");
  EXPECT_EQ(screen.log().find("HOME=Help"), std::string::npos);
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(Com1Values, StandardIo,
                         ::testing::Values(Com1{"byDefault", std::nullopt},
                                           Com1{"named", std::string("stdio")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InheritedSocket, carriesTheVisitAndItsHangUp) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.line = CallerLine::kSocket;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  EXPECT_EQ(run.caller().log().substr(0, 6), "\x0c \x1b[6n") << visible(run.caller().log());
  ASSERT_TRUE(run.waitForTextAt(run.console(), 13, 45, "$1.00"));
  EXPECT_EQ(run.console().text(25, 60, 9), "HOME=Help");
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

}  // namespace
}  // namespace e2e
