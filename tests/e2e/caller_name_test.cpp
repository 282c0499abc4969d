// A caller's name from the drop file is data: every file the game keeps holds it without
// control characters and at most 40 characters long, and the caller is still known again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

const std::string kToday = "07-04-1994";

// The sequences that retitle a terminal and make it answer, around a name far too long.
const std::string kRawName = "\x1b]0;T\x07JOHN \x1b[6nSMITH\x7f " + std::string(50, 'Q');
// Without its control characters, cut to 40.
const std::string kStoredName = std::string("]0;TJOHN [6nSMITH " + std::string(50, 'Q'), 0, 40);

::testing::AssertionResult plainText(const std::string& name, const std::string& bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 32 && c != '\r' && c != '\n') || b == 127)
      return ::testing::AssertionFailure() << name << " holds a control byte: " << visible(bytes);
  }
  return ::testing::AssertionSuccess();
}

class CallerName : public TypicalDoorTest {};

TEST_F(CallerName, isStoredCleanAndBoundedInEveryFileAndKnownOnTheNextVisit) {
  dir.writeDoorSys(DoorSys(doorSys).set(10, kRawName));
  for (int round = 1; round <= 2; ++round) {
    DoorRun run(dir.path(), clockAt("@1994-07-04 14:03:22"));
    ASSERT_TRUE(visit::playAndQuit(run.callerSeat())) << "visit " << round;
    ASSERT_TRUE(run.expectExit(0)) << "visit " << round;
  }
  // The drop file goes back to the BBS with the name as the BBS wrote it.
  EXPECT_EQ(DoorSys::parse(dir.read("DOOR.SYS")).line(10), kRawName);

  // One entry, with both plays: the returning caller was found under the stored name.
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", kToday, 0}, {kStoredName, kToday, 2}}));
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat(kStoredName, "1", kToday));
  const std::string log = dir.read("sprzl.log");
  EXPECT_NE(log.find(kStoredName + " enter the door on 07-04-1994 at "), std::string::npos)
      << visible(log);
  for (const char* name :
       {"players.dat", "spzhigh.dat", "spzhighc.dat", "sprzl.log", "SPRZL33.BUL", "SPRZL33.BLT"}) {
    const std::string bytes = dir.read(name);
    EXPECT_TRUE(plainText(name, bytes));
    EXPECT_EQ(bytes.find(std::string(41, 'Q')), std::string::npos) << name;
  }
  EXPECT_NE(dir.read("spzhighc.dat").find(kStoredName), std::string::npos);
  // The top ten shows the name as it shows every name, from the stored form.
  EXPECT_NE(dir.read("SPRZL33.BUL").find(",]0;tjohn [6nsmith Qqqqqqqqqqqqqqqqqqqqqq\r\n"),
            std::string::npos)
      << visible(dir.read("SPRZL33.BUL"));
}

}  // namespace
}  // namespace e2e
