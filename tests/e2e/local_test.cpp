// LOCAL: the sysop plays at the console; no configuration file, no drop file, no line.
#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

// The framework builds a new fixture object for each test, so the game files are written afresh
// before each body runs.
class Local : public ::testing::Test {
 protected:
  // Same date as the log lines expected below, so these visits fall on the day already maintained
  // and in the same month.
  Local() { dir.writeGameFiles("07-04-1994", 7); }
  DoorDir dir;
};

// The console's locale: PC characters are translated to UTF-8 only where it asks for them.
class LocalInLocale : public Local, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocalInLocale, playsOnTheConsoleAloneAndReturnsToDos) {
  // With door.cfg gone and no DOOR.SYS written, the door has only its LOCAL argument to go by.
  dir.remove("door.cfg");
  DoorOptions options;
  options.lang = GetParam();
  options.arguments = {"LOCAL"};
  options.line = CallerLine::kNone;
  DoorRun run(dir.path(), options);
  Seat sysop = run.consoleSeat();
  ASSERT_TRUE(visit::toStatusScreen(sysop));
  // 13 is the length of "(LOCAL) SysOp", so the comparison takes in exactly that field.
  EXPECT_EQ(run.console().text(24, 3, 13), "(LOCAL) SysOp");
  ASSERT_TRUE(visit::quitToTopTenQuestion(sysop));
  ASSERT_TRUE(visit::declineTopTen(sysop));
  ASSERT_TRUE(run.waitForText(run.console(), "Returning you to DOS"));
  ASSERT_TRUE(run.expectExit(0));

  // This searches the whole log and not just the last screen, so a thank-you that was shown and
  // then cleared would also fail.
  EXPECT_EQ(run.console().log().find(visit::kThankYou), std::string::npos);
  EXPECT_FALSE(dir.exists("DOOR.SYS"));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "SysOp", "07-04-1994", "14:03:22"));
  // A local play is counted too: SysOp follows the JOHN DOE entry with one play.
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", "07-04-1994", 0}, {"SysOp", "07-04-1994", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocalInLocale, ::testing::Values("C.UTF-8", "C"),
                         [](const auto& info) {
                           // Test names may not contain the dot or hyphen of "C.UTF-8", hence the
                           // words. Index 1 is valid for "C" as well, where it reads the
                           // terminating null and gives "plain".
                           return std::string(info.param[1] == '.' ? "utf8" : "plain");
                         });

TEST_F(Local, withAConfigurationOnTheLineStillLeavesTheCallerAndDropFileAlone) {
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.arguments = {"door.cfg", "LOCAL"};
  // Unlike the test above, a line is there, so the empty caller log below shows that LOCAL sent
  // nothing to it.
  options.line = CallerLine::kDevice;
  DoorRun run(dir.path(), options);
  Seat sysop = run.consoleSeat();
  ASSERT_TRUE(visit::playAndQuit(sysop));
  ASSERT_TRUE(run.waitForText(run.console(), "Returning you to DOS"));
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_EQ(run.caller().log(), "");
  // Compared byte for byte, as a visit that handed the drop file back would change it.
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.bytes());
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "SysOp", "07-04-1994", "14:03:22"));
}

}  // namespace
}  // namespace e2e
