// The first visit of a day empties the player list; the first of a month starts a new round.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/load_system.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

const std::string kNewMonth = "NEW MONTH! -- Resetting door -- please wait....";
// A full list of ten entries: one score of 5000 and nine empty places. "Old Champion" is the
// marker that tells the tests whether the old round's list survived.
const std::string kOldList = "SPRZL33.BLT\r\n 5000 ,Old Champion\r\n" + [] {
  std::string rest;
  for (int i = 0; i < 9; ++i) rest += " 0 ,NO NAME\r\n";
  return rest;
}();

// One case: what the files say before the visit, the clock, and what must follow. faketime and
// today have to name the same day, and newMonth implies newDay in each row. Both parameterized
// suites use it.
struct Day {
  const char* name;
  const char* lastMaintenance;
  int roundMonth;
  const char* faketime;
  const char* today;
  bool newDay;
  bool newMonth;
  // The month that maint.dat must hold after the visit; it equals roundMonth unless newMonth is
  // set.
  int monthAfter;
};

// Names the case in failure messages and test lists.
void PrintTo(const Day& value, std::ostream* out) { *out << value.name; }

class FirstVisit : public ::testing::TestWithParam<Day> {};

// The checks come in two stages. Maintenance is judged once play has started, when the day's files
// are written but no score is; the top ten is judged again after the door exits, when this play
// has been added.
TEST_P(FirstVisit, maintainsPlayersRoundAndTopTen) {
  const Day& day = GetParam();
  DoorDir dir;
  dir.writeDoorSys(DoorSys::typical());
  dir.writeGameFiles(day.lastMaintenance, day.roundMonth);
  // JOHN SMITH is the caller and already has one play, so a kept list must show 2 and a new one 1.
  // AL does not call, and so shows whether other players are kept or dropped.
  const std::vector<PlayerLine> earlier{{"JOHN DOE", day.lastMaintenance, 0},
                                        {"JOHN SMITH", day.lastMaintenance, 1},
                                        {"AL", day.lastMaintenance, 1}};
  dir.write("players.dat", playersDat(earlier));
  dir.write("SPRZL33.BUL", kOldList);

  DoorOptions options;
  options.faketime = day.faketime;
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));

  // Admitted, so players.dat is written; the game has not reached the top ten yet.
  std::vector<PlayerLine> players =
      day.newDay ? std::vector<PlayerLine>{{"JOHN DOE", day.today, 0}} : earlier;
  // A new day leaves JOHN DOE with 0 plays and the caller with 1. On the same day all three
  // entries stay in order and only index 1, JOHN SMITH, goes from 1 to 2.
  if (day.newDay)
    players.push_back({"JOHN SMITH", day.today, 1});
  else
    players[1].plays = 2;
  EXPECT_EQ(dir.read("players.dat"), playersDat(players));
  EXPECT_EQ(dir.read("maint.dat"),
            maintDat(day.newDay ? day.today : day.lastMaintenance, day.monthAfter));
  // In a new month the old list is already gone at this point, and it comes back only with the
  // score of this play.
  EXPECT_EQ(dir.exists("sprzl33.bul"), !day.newMonth);
  EXPECT_EQ(run.caller().log().find(kNewMonth) != std::string::npos, day.newMonth);

  SysopCfg config;
  ASSERT_TRUE(visit::playAndQuit(caller, config.playsPerDay));
  ASSERT_TRUE(run.expectExit(0));
  std::string list = dir.read("sprzl33.bul");
  // The caller's score is listed in each case, while the old champion stays only if the round goes
  // on.
  EXPECT_EQ(list.find("Old Champion") != std::string::npos, !day.newMonth) << list;
  EXPECT_NE(list.find("John Smith"), std::string::npos) << list;
}

// The rows cover both sides of each boundary. From 12-31-1994 to 01-01-1995 the month goes from 12
// to 1, so a test for a larger month number would miss it; on 01-02-1995 the day is new but month
// 1 stays, so no reset may happen.
INSTANTIATE_TEST_SUITE_P(
    Days, FirstVisit,
    ::testing::Values(Day{"sameDayAgain", "07-04-1994", 7, "@1994-07-04 14:03:22", "07-04-1994",
                          false, false, 7},
                      Day{"laterDaySameMonth", "07-03-1994", 7, "@1994-07-04 14:03:22",
                          "07-04-1994", true, false, 7},
                      Day{"firstOfNextMonth", "06-30-1994", 6, "@1994-07-01 14:03:22", "07-01-1994",
                          true, true, 7},
                      Day{"decemberAfterNovember", "11-30-1994", 11, "@1994-12-01 14:03:22",
                          "12-01-1994", true, true, 12},
                      Day{"januaryAfterDecember", "12-31-1994", 12, "@1995-01-01 14:03:22",
                          "01-01-1995", true, true, 1},
                      Day{"secondOfJanuary", "01-01-1995", 1, "@1995-01-02 14:03:22", "01-02-1995",
                          true, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewMonth, isAnnouncedBlinkingInLightRedOnTheFirstRow) {
  DoorDir dir;
  dir.writeDoorSys(DoorSys::typical());
  dir.writeGameFiles("06-30-1994", 6);
  DoorOptions options;
  options.faketime = "@1994-07-01 14:03:22";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  // The column is worked out from the text, so the expected cursor sequence follows if the message
  // changes.
  int column = visit::centredColumn(kNewMonth);
  // Blinking light red (the bold sequence, then the blinking one), with the bell.
  ASSERT_TRUE(run.waitForBytes(run.caller(), "\x1b[1;" + std::to_string(column) +
                                                 "f\x1b[1;31;40m\x1b[5;31;40m" + kNewMonth +
                                                 "\x1b[0m\x07"));
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));
}

// The player list of a new day does not fit under a limit on the size of files: the visit
// ends before maint.dat records the day's maintenance, so the next visit does all of it.
class FailedMaintenance : public ::testing::TestWithParam<Day> {};

// First a visit is made to fail halfway through the maintenance, then a second one runs at the
// same clock without the limit. The second must give the result of an undisturbed first visit of
// the day.
TEST_P(FailedMaintenance, isDoneAgainWholeByTheNextVisit) {
  const Day& day = GetParam();
  DoorDir dir;
  const DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  dir.writeGameFiles(day.lastMaintenance, day.roundMonth);
  const std::string earlier = playersDat({{"JOHN DOE", day.lastMaintenance, 0},
                                          {"JOHN SMITH", day.lastMaintenance, 3},
                                          {"AL", day.lastMaintenance, 1}});
  dir.write("players.dat", earlier);
  dir.write("SPRZL33.BUL", kOldList);
  const std::string maint = dir.read("maint.dat");

  // Declared outside the block so that the door outlives the limit, which has to be in force when
  // the door starts but must not hinder the test's later writes.
  std::optional<DoorRun> failed;
  {
    // Room for maint.dat (17 bytes), none for the new day's list (30).
    load::FileSizeLimit limit(24);
    // The 17 bytes are the quoted date (12), a line end (2), a one-digit month (1) and a line end
    // (2). A limit of 24 lies between 17 and 30, so it is the player list that fails and not
    // maint.dat.
    failed.emplace(dir.path(), clockAt(day.faketime));
  }
  ASSERT_TRUE(failed->expectExit(2));
  EXPECT_TRUE(failed->console().contains("sprizzle: players.dat: cannot be written"))
      << failed->console().dump();
  // The console belongs to the run, so its text is checked before the run is destroyed.
  failed.reset();
  // The old date here is what makes the next visit see a new day. Had today's date been stored
  // already, that visit would keep yesterday's plays.
  EXPECT_EQ(dir.read("maint.dat"), maint);
  EXPECT_EQ(dir.read("players.dat"), earlier);
  // This holds for the new month too: the old top ten may not be removed before the player list
  // has been written.
  EXPECT_TRUE(dir.exists("sprzl33.bul"));

  // The same faketime as the failed run, so only the unchanged files can make this visit do the
  // maintenance.
  DoorRun run(dir.path(), clockAt(day.faketime));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // Yesterday's three plays of JOHN SMITH no longer count.
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", day.today, 0}, {"JOHN SMITH", day.today, 1}}));
  EXPECT_EQ(dir.read("maint.dat"), maintDat(day.today, day.monthAfter));
  EXPECT_EQ(dir.exists("sprzl33.bul"), !day.newMonth);
  EXPECT_EQ(run.caller().log().find(kNewMonth) != std::string::npos, day.newMonth);
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("sprzl33.bul").find("Old Champion") != std::string::npos, !day.newMonth);
}

// Both rows begin a new day, since the test needs a list to be rewritten; one continues the round
// and the other resets it.
INSTANTIATE_TEST_SUITE_P(
    Days, FailedMaintenance,
    ::testing::Values(Day{"laterDaySameMonth", "07-03-1994", 7, "@1994-07-04 14:03:22",
                          "07-04-1994", true, false, 7},
                      Day{"firstOfNextMonth", "06-30-1994", 6, "@1994-07-01 14:03:22", "07-01-1994",
                          true, true, 7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
