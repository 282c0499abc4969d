// Admission against the day's player list: the plays limit and the full round. Refused or
// not, every visit past the gates is logged.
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

// Written with a four-digit year, as the player list and the log have it. It has to match the date
// the door runs under, or today's entries would count as another day's.
const std::string kToday = "07-04-1994";
const std::string kEarlierVisit = "AL enter the door on 07-04-1994 at 09:15:00\r\n";

// One visit: the limit in the sysop's configuration, what the list holds for the caller
// beforehand, and whether the door lets the caller play.
struct Plays {
  const char* name;
  const char* playsPerDay;
  int playedBefore;  // -1: no entry today yet
  bool admitted;
};

// Names the case in failure messages and test lists.
void PrintTo(const Plays& value, std::ostream* out) { *out << value.name; }

class PlaysLimit : public ::testing::TestWithParam<Plays> {};

// The caller's entry, if there is one, is added last, so `after.back()` is the line whose count
// must go up.
TEST_P(PlaysLimit, admitsOrRefusesAndLogsEitherWay) {
  const Plays& plays = GetParam();
  DoorDir dir;
  dir.writeDoorSys(DoorSys::typical());
  dir.writeGameFiles(kToday, 7);
  SysopCfg config;
  config.playsPerDay = plays.playsPerDay;
  dir.writeSysopCfg(config);
  std::vector<PlayerLine> before{{"JOHN DOE", kToday, 0}, {"AL", kToday, 1}};
  if (plays.playedBefore >= 0) before.push_back({"JOHN SMITH", kToday, plays.playedBefore});
  dir.write("players.dat", playersDat(before));
  dir.write("sprzl.log", kEarlierVisit);

  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  if (plays.admitted) {
    ASSERT_TRUE(visit::untilPlayStarts(caller));
    std::vector<PlayerLine> after = before;
    if (plays.playedBefore >= 0)
      after.back().plays += 1;
    else
      after.push_back({"JOHN SMITH", kToday, 1});
    // Read while the play is still going on: a play is counted when it starts, so a caller who
    // drops the line has used it up.
    EXPECT_EQ(dir.read("players.dat"), playersDat(after));
    ASSERT_TRUE(visit::playAndQuit(caller, plays.playsPerDay));
    ASSERT_TRUE(run.expectExit(0));
  } else {
    const std::string sorry = "Sorry, you are out of plays for today! Try again tommorrow.";
    ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, visit::centredColumn(sorry), sorry));
    // The text is awaited a second time as raw bytes because the colour reset and the bell after
    // it leave nothing on the screen to look for.
    ASSERT_TRUE(run.waitForBytes(run.caller(), sorry + "\x1b[0m\x07"));
    ASSERT_TRUE(visit::farewell(caller));
    ASSERT_TRUE(run.expectExit(0));
    EXPECT_EQ(dir.read("players.dat"), playersDat(before));
    // The refused caller goes straight to the farewell and is never asked to press a key.
    EXPECT_EQ(run.caller().log().find("Press <"), std::string::npos);
  }
  std::string log = dir.read("sprzl.log");
  // rfind with position 0 matches at the very start or not at all, so this checks that the new
  // visit was appended behind the old line.
  EXPECT_EQ(log.rfind(kEarlierVisit, 0), 0u) << log;
  EXPECT_TRUE(lastVisitLogged(log, "JOHN SMITH", kToday, "14:03:22"));
}

// An entry whose count has reached the limit is refused: 2 of 3 gets in, 3 of 3 does not. A caller
// without an entry is let in even when the limit is 0, and is refused on the next visit.
INSTANTIATE_TEST_SUITE_P(Limits, PlaysLimit,
                         ::testing::Values(Plays{"secondVisitWithOnePlayADay", "1", 1, false},
                                           Plays{"thirdOfThree", "3", 2, true},
                                           Plays{"fourthOfThree", "3", 3, false},
                                           Plays{"newCallerWithNoPlaysADay", "0", -1, true},
                                           Plays{"secondVisitWithNoPlaysADay", "0", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FullRound : public ::testing::TestWithParam<bool> {};

// The list is filled to 400 entries in both cases, with the known caller among them and not on
// top, so the size alone decides.
TEST_P(FullRound, refusesNewAndKnownCallersAlike) {
  bool callerKnown = GetParam();
  DoorDir dir;
  dir.writeDoorSys(DoorSys::typical());
  dir.writeGameFiles(kToday, 7);
  std::vector<PlayerLine> round{{"JOHN DOE", kToday, 0}};
  if (callerKnown) round.push_back({"JOHN SMITH", kToday, 1});
  while (round.size() < 400) round.push_back({"CALLER " + std::to_string(round.size()), kToday, 1});
  dir.write("players.dat", playersDat(round));

  DoorRun run(dir.path());
  const std::string full = "This round is full! Try again at the first of the month!";
  // Blinking red, with the bell.
  ASSERT_TRUE(run.waitForBytes(run.caller(), "\x1b[1;" +
                                                 std::to_string(visit::centredColumn(full)) +
                                                 "f\x1b[5;31;40m" + full + "\x1b[0m\x07"));
  ASSERT_TRUE(visit::farewell(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  // Neither a new line nor a higher count: the refusal comes before the list is changed.
  EXPECT_EQ(dir.read("players.dat"), playersDat(round));
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "JOHN SMITH", kToday, "14:03:22"));
}

// The parameter tells whether the caller is already in the list.
INSTANTIATE_TEST_SUITE_P(Callers, FullRound, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "known" : "new"; });

}  // namespace
}  // namespace e2e
