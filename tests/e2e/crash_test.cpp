// The door killed outright at random moments of a play, over and over: no file it keeps is
// ever left half-written, nothing that was there is lost, the day's maintenance is done whole
// or not at all, and the next visit runs as usual.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/file_watch.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/load_system.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using load::kFastClock;
using load::kToday;

// Where a kill falls: so long after one of these moments of the play. Each is right before
// files are written: the start-up with the admission, the first write of a new day's
// maintenance (the player list, the new month's list deleted, maint.dat), the first clear
// screen, the status screen and the day's results (temp.dat), the end of the play (high
// score, top ten, bulletins and their copies) and the exit (DOOR.SYS).
enum Moment { kStarted, kMaintenance, kCleared, kStatus, kResults, kEndOfPlay, kExit, kMoments };
const char* const kMomentNames[] = {"start-up",    "maintenance", "admission", "status screen",
                                    "day results", "end of play", "exit"};

// The longest wait after the maintenance's first write: its other writes follow within a few
// milliseconds.
constexpr std::chrono::microseconds kMaintenanceSpan(3000);

struct Kill {
  Moment moment;
  std::chrono::microseconds delay;
};

using Durations = std::array<std::chrono::microseconds, kMoments>;

// How long the door takes from each moment to its next screen (or its end), on this machine
// now: a kill drawn within that span falls while the door works, most often among its writes.
Kill randomKill(std::mt19937& random, const Durations& durations) {
  // The maintenance and the end of the play write most, so they are drawn twice as often.
  std::discrete_distribution<int> moments({1, 2, 1, 1, 1, 2, 1});
  const auto moment = static_cast<Moment>(moments(random));
  const auto span = moment == kMaintenance ? kMaintenanceSpan : durations[moment];
  std::uniform_int_distribution<long> delay(0, static_cast<long>(span.count()));
  return {moment, std::chrono::microseconds(delay(random))};
}

// A one-day play from the start to the moment of the kill, or to the end when there is none;
// the time from each moment to the next screen goes into durations.
::testing::AssertionResult visitUntilKilled(DoorRun& run, const std::optional<Kill>& kill,
                                            int& status, Durations& durations,
                                            FileWatch* watch = nullptr) {
  Seat caller = run.callerSeat();
  auto clock = std::chrono::steady_clock::now();
  auto mark = [&](Moment moment) {
    const auto now = std::chrono::steady_clock::now();
    durations[moment] = std::chrono::duration_cast<std::chrono::microseconds>(now - clock);
    clock = now;
  };
  auto killedHere = [&](Moment moment) {
    clock = std::chrono::steady_clock::now();
    if (!kill || kill->moment != moment) return false;
    // From the start the harness must keep answering the terminal query while it waits.
    if (moment == kStarted)
      run.readFor(std::chrono::duration_cast<std::chrono::milliseconds>(kill->delay));
    else
      std::this_thread::sleep_for(kill->delay);
    run.signal(SIGKILL);
    status = run.waitForExit().value_or(-1);
    return true;
  };
  if (killedHere(kStarted)) return ::testing::AssertionSuccess();
  if (kill && kill->moment == kMaintenance) {
    // The terminal's answer first, then the door goes on to the maintenance.
    if (auto r = run.waitForBytes(run.caller(), "\x1b[6n"); !r) return r;
    if (!watch->waitForWriteOf({"players.dat", "maint.dat"}, stepDeadline()))
      return ::testing::AssertionFailure() << "the maintenance wrote nothing";
    std::this_thread::sleep_for(kill->delay);
    run.signal(SIGKILL);
    status = run.waitForExit().value_or(-1);
    return ::testing::AssertionSuccess();
  }
  if (auto r = run.waitForBytes(run.caller(), "\x1b[2J"); !r) return r;
  const auto started = clock;
  if (killedHere(kCleared)) return ::testing::AssertionSuccess();
  if (auto r = visit::untilPlayStarts(caller); !r) return r;
  mark(kCleared);
  durations[kStarted] = std::chrono::duration_cast<std::chrono::microseconds>(clock - started);
  caller.type("\r");
  if (auto r = run.waitForTextOnRow(run.caller(), 4, "You may play SPRIZZLE"); !r) return r;
  if (auto r = visit::untilPlayStarts(caller); !r) return r;
  caller.type("\r");
  if (killedHere(kStatus)) return ::testing::AssertionSuccess();
  if (auto r = run.waitForTextAt(run.caller(), 20, 64, ">"); !r) return r;
  mark(kStatus);
  if (auto r = load::toCupsPrompt(caller); !r) return r;
  if (auto r = load::toPricePrompt(caller, "50"); !r) return r;
  caller.type(".25\r");
  if (killedHere(kResults)) return ::testing::AssertionSuccess();
  if (auto r = visit::untilPlayStarts(caller); !r) return r;
  mark(kResults);
  caller.type("\r");
  if (killedHere(kEndOfPlay)) return ::testing::AssertionSuccess();
  if (auto r = visit::declineTopTen(caller); !r) return r;
  mark(kEndOfPlay);
  if (killedHere(kExit)) return ::testing::AssertionSuccess();
  status = run.waitForExit().value_or(-1);
  mark(kExit);
  return ::testing::AssertionSuccess();
}

long highScoreCents(const DoorDir& dir) {
  load::HighScore high;
  if (!load::readHighScore(dir.read("spzhigh.dat"), high)) return -1;
  return std::lround(std::stod("0" + high.amount) * 100);
}

std::vector<int> topTenScores(const DoorDir& dir) {
  load::TopTenEntries list;
  std::vector<int> scores(10, 0);
  if (dir.exists("sprzl33.bul") && load::readTopTen(dir.read("sprzl33.bul"), list))
    for (size_t i = 0; i < 10; ++i) scores[i] = list[i].score;
  return scores;
}

// maint.dat records today's maintenance only when the day's player list and, in a new month,
// the removal of last month's list were done before it.
::testing::AssertionResult maintenanceIsWhole(const DoorDir& dir, bool newMonth) {
  if (dir.read("maint.dat") != maintDat(kToday, 7)) return ::testing::AssertionSuccess();
  std::vector<PlayerLine> players;
  if (auto r = load::readPlayers(dir.read("players.dat"), players); !r) return r;
  for (const PlayerLine& player : players)
    if (player.date != kToday)
      return ::testing::AssertionFailure() << "maint.dat says today, but players.dat still lists "
                                           << player.name << " of " << player.date;
  if (newMonth && dir.exists("sprzl33.bul"))
    return ::testing::AssertionFailure() << "maint.dat has the new month, but the list is kept";
  return ::testing::AssertionSuccess();
}

// Yesterday's files, or those of the last day of last month: the next visit maintains them.
void yesterday(const DoorDir& dir, bool newMonth) {
  const char* date = newMonth ? "06-30-1994" : "07-03-1994";
  dir.write("maint.dat", maintDat(date, newMonth ? 6 : 7));
  dir.write("players.dat", playersDat({{"JOHN DOE", date, 0}, {"YESTERDAY", date, 2}}));
}

int playsOf(const DoorDir& dir, const std::string& name) {
  std::vector<PlayerLine> players;
  if (!load::readPlayers(dir.read("players.dat"), players)) return -1;
  for (const PlayerLine& player : players)
    if (player.name == name) return player.plays;
  return 0;
}

TEST(KilledDoor, killedAnywhereLeaveEveryFileWholeAndTheNextVisitRuns) {
  const int runs = load::environmentNumber("SPRIZZLE_CRASH_RUNS", 30);
  const int seed = load::environmentNumber("SPRIZZLE_CRASH_SEED", 1994);
  std::mt19937 random(static_cast<unsigned>(seed));
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  SysopCfg config;
  config.daysPerPlay = "1";
  dir.writeSysopCfg(config);
  // What an earlier writer left behind is never taken for the file itself.
  const std::string stale = "\"STALE\",\"01-01-1990\",9\r\n";
  dir.write("players.dat.tmp.4999999", stale);
  DoorOptions options;
  options.faketime = kFastClock;

  // One play uninterrupted first, to time the door.
  Durations durations{};
  {
    dir.writeDoorSys(load::callerDoorSys("TIMING CALLER", 1));
    DoorRun run(dir.path(), options);
    int status = -1;
    ASSERT_TRUE(visitUntilKilled(run, std::nullopt, status, durations));
    ASSERT_EQ(status, 0);
  }
  std::cout << "[ FIGURES  ] from each moment to the next screen, in ms:";
  for (int m = 0; m < kMoments; ++m)
    std::cout << " " << kMomentNames[m] << " " << durations[m].count() / 1000.0;
  std::cout << "\n";

  int landed[kMoments] = {};
  int drawn[kMoments] = {};
  for (int i = 1; i <= runs; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "CRASH CALLER %02d", i);
    SCOPED_TRACE(name);
    const DoorSys doorSys = load::callerDoorSys(name, 1);
    dir.writeDoorSys(doorSys);
    const long highBefore = highScoreCents(dir);
    int logBefore = 0;
    ASSERT_TRUE(load::logIsWhole(dir.exists("sprzl.log") ? dir.read("sprzl.log") : "", logBefore));

    const Kill kill = randomKill(random, durations);
    drawn[kill.moment] += 1;
    // Every other maintenance starts a new month, which deletes the list.
    const bool newMonth = kill.moment == kMaintenance && drawn[kMaintenance] % 2 == 0;
    if (kill.moment == kMaintenance) yesterday(dir, newMonth);
    const std::vector<int> topBefore = newMonth ? std::vector<int>(10, 0) : topTenScores(dir);
    int status = -1;
    {
      FileWatch watch(dir.path());
      DoorRun run(dir.path(), options);
      Durations unused{};
      ASSERT_TRUE(visitUntilKilled(run, kill, status, unused, &watch)) << kMomentNames[kill.moment];
    }
    // Killed, or done just before the kill came.
    ASSERT_TRUE(status == 128 + SIGKILL || status == 0) << "status " << status;
    if (status == 128 + SIGKILL) landed[kill.moment] += 1;

    ASSERT_TRUE(load::gameFilesAreWhole(dir)) << "killed at the " << kMomentNames[kill.moment];
    EXPECT_TRUE(maintenanceIsWhole(dir, newMonth)) << "killed at the " << kMomentNames[kill.moment];
    EXPECT_TRUE(load::doorSysIsWhole(dir.read("DOOR.SYS"), doorSys, 55, 60));
    EXPECT_FALSE(dir.exists("GTWICK.ERR"));
    const int plays = playsOf(dir, name);
    EXPECT_TRUE(plays == 0 || plays == 1) << plays;
    EXPECT_GE(highScoreCents(dir), highBefore);
    const std::vector<int> topAfter = topTenScores(dir);
    for (size_t rank = 0; rank < 10; ++rank)
      EXPECT_GE(topAfter[rank], topBefore[rank]) << "a score was lost at rank " << rank + 1;

    // The BBS hands the caller over again, and the visit runs through.
    dir.writeDoorSys(doorSys);
    {
      DoorRun run(dir.path(), options);
      long cash = 0;
      ASSERT_TRUE(load::playVisit(run, {}, cash))
          << "after a kill at the " << kMomentNames[kill.moment];
    }
    ASSERT_TRUE(load::gameFilesAreWhole(dir));
    EXPECT_EQ(dir.read("maint.dat"), maintDat(kToday, 7));
    EXPECT_TRUE(maintenanceIsWhole(dir, false));
    // Last month's scores are gone: only this caller's play is listed.
    if (newMonth) {
      EXPECT_EQ(topTenScores(dir), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(playsOf(dir, name), plays + 1);
    int logAfter = 0;
    ASSERT_TRUE(load::logIsWhole(dir.read("sprzl.log"), logAfter));
    EXPECT_GE(logAfter, logBefore + 1);
    EXPECT_LE(logAfter, logBefore + 2);
    const std::string back = dir.read("DOOR.SYS");
    EXPECT_NE(back, doorSys.bytes());
    EXPECT_TRUE(load::doorSysIsWhole(back, doorSys, 55, 60));
  }

  EXPECT_EQ(dir.read("players.dat.tmp.4999999"), stale);
  std::vector<std::string> leftovers = load::leftoverTemporaries(dir.path());
  leftovers.erase(std::remove(leftovers.begin(), leftovers.end(), "players.dat.tmp.4999999"),
                  leftovers.end());
  int kills = 0;
  std::cout << "[ FIGURES  ] seed " << seed << ", " << runs << " kills drawn:";
  for (int m = 0; m < kMoments; ++m) {
    std::cout << " " << kMomentNames[m] << " " << landed[m] << "/" << drawn[m];
    kills += landed[m];
  }
  std::cout << "\n[ FIGURES  ] " << kills << " kills landed before the door ended; "
            << leftovers.size() << " temporary files left behind:";
  for (const std::string& name : leftovers) std::cout << " " << name;
  std::cout << "\n";
  RecordProperty("killsLanded", kills);
  RecordProperty("temporariesLeft", static_cast<int>(leftovers.size()));
  // A temporary is left only by a writer killed between creating and renaming it.
  EXPECT_LE(static_cast<int>(leftovers.size()), kills);
}

}  // namespace
}  // namespace e2e
