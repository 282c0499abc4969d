// The sysop's keys at the console while a caller is on a line of its own.
#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

class SysopKeys : public TypicalDoorTest {};

TEST_F(SysopKeys, upArrowGivesTheCallerFiveMinutesMoreEachTime) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 71, " 60"));
  run.typeLocal("\x1b[A\x1b[A\x1b[A");
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 71, " 75"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(75).bytes());
  // The keys are the sysop's alone: nothing of them reaches the caller.
  EXPECT_EQ(run.caller().log().find("\x1b[A"), std::string::npos);
}

TEST_F(SysopKeys, f10OpensAChatBothSidesTypeIntoUntilTheSysopsEscape) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.typeLocal("\x1b[21~");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at 14:03"));
  ASSERT_TRUE(run.waitForTextAt(run.console(), 1, 1, "Sysop CHAT active at 14:03"));

  caller.type("hi sysop");
  ASSERT_TRUE(run.waitForTextAt(run.console(), 3, 1, "hi sysop"));
  EXPECT_EQ(run.console().cell(3, 1).fg, 10);
  run.typeLocal("\rhello caller");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 4, 1, "hello caller"));
  EXPECT_EQ(run.caller().cell(4, 1).fg, 10);

  // A remote Esc does not end the chat; the sysop's does.
  caller.type("\x1b");
  run.readFor(300ms);
  EXPECT_FALSE(run.caller().contains("Sysop CHAT ended")) << run.caller().dump();
  run.typeLocal("\x1b");
  ASSERT_TRUE(run.waitForBytes(run.caller(), "Sysop CHAT ended at 14:03"));

  // The interrupted command prompt goes on waiting, back on the status screen.
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 20, 64, ">"));
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 13, 45, "$1.00"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

}  // namespace
}  // namespace e2e
