// Many nodes of one board in one door directory at once: every caller is listed once with
// every play counted, the top ten holds the ten best scores, the high score the best one, and
// every bulletin is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/load_system.h"

namespace e2e {
namespace {

using load::kToday;

// Five times faster: the two seconds the door waits for the terminal's answer pass in two
// fifths, long enough for a caller thread among many doors to answer. Starting a minute's
// second 1, a visit has about twelve real seconds before the door counts a minute spent.
constexpr const char* kFastClock = "@1994-07-04 14:03:01 x5";

struct Caller {
  std::string name;        // as in DOOR.SYS
  std::string listed;      // as the top ten writes it
  std::vector<long> cash;  // each visit's score, in cents
  std::string failure;
};

// Three kinds of play, so that the scores differ: Q at once (1.00); a day at a price nobody
// pays, where the cups are all lost whatever the weather (1.00 - cups x 0.02); and a day of 50
// cups at a price that sells, which the weather decides.
load::Play planFor(int node, int visit) {
  switch ((node + visit) % 3) {
    case 0:
      return {};
    case 1:
      return {true, (node * 7 + visit * 3) % 51, "0.60"};
    default:
      return {true, 50, ".25"};
  }
}

// Every caller may play as often as the run visits.
std::string playsPerDay(int visits) { return std::to_string(std::max(3, visits)); }

void runNode(const DoorDir& dir, int node, int visits, Caller& caller) {
  char cfg[32];
  std::snprintf(cfg, sizeof cfg, "node%02d.cfg", node);
  DoorOptions options;
  options.arguments = {cfg};
  options.faketime = kFastClock;
  for (int visit = 0; visit < visits; ++visit) {
    try {
      DoorRun run(dir.path(), options);
      const load::Play play = planFor(node, visit);
      long cash = 0;
      if (auto r = load::playVisit(run, play, cash, playsPerDay(visits)); !r) {
        caller.failure = "visit " + std::to_string(visit + 1) + ": " + r.message();
        return;
      }
      if (play.oneDay && play.price == "0.60" && cash != 100 - 2L * play.cups) {
        caller.failure = "cups nobody bought left " + std::to_string(cash) + " cents";
        return;
      }
      caller.cash.push_back(cash);
    } catch (const std::exception& e) {
      caller.failure = e.what();
      return;
    }
  }
}

std::vector<int> nodeCounts() {
  std::vector<int> counts{4, 16};
  const int more = load::environmentNumber("SPRIZZLE_STRESS_NODES", 0);
  if (more > 0 && std::find(counts.begin(), counts.end(), more) == counts.end())
    counts.push_back(more);
  return counts;
}

class ManyNodes : public ::testing::TestWithParam<int> {
 protected:
  // Yesterday's files: the first node of the day begins the day's player list while the
  // others wait for it.
  ManyNodes() {
    dir.write("maint.dat", maintDat("07-03-1994", 7));
    dir.write("players.dat",
              playersDat({{"JOHN DOE", "07-03-1994", 0}, {"YESTERDAY", "07-03-1994", 2}}));
    dir.write("spzhigh.dat", spzHighDat("Nobody", "0", "07-01-1994"));
    dir.write("spzhighc.dat", spzHighcDat("Nobody", "$0.00", "07-01-1994"));
  }

  DoorDir dir;
};

TEST_P(ManyNodes, loseNoCallerNoPlayAndNoScore) {
  const int nodes = GetParam();
  const int visits = load::environmentNumber("SPRIZZLE_STRESS_VISITS", 2);
  SysopCfg config;
  config.daysPerPlay = "1";
  config.playsPerDay = playsPerDay(visits);
  dir.writeSysopCfg(config);
  std::vector<Caller> callers(static_cast<size_t>(nodes));
  std::vector<DoorSys> doorSys;
  for (int node = 1; node <= nodes; ++node) {
    char name[32], folder[16];
    std::snprintf(name, sizeof name, "CALLER %02d", node);
    std::snprintf(folder, sizeof folder, "node%02d", node);
    callers[static_cast<size_t>(node - 1)].name = name;
    callers[static_cast<size_t>(node - 1)].listed = "Caller " + std::string(name + 7);
    std::filesystem::create_directory(dir.pathOf(folder));
    doorSys.push_back(load::callerDoorSys(name, node));
    dir.write(std::string(folder) + "/DOOR.SYS", doorSys.back().bytes());
    load::writeDoorCfgAs(dir, std::string(folder) + ".cfg", std::string(folder) + "\\DOOR.SYS");
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int node = 1; node <= nodes; ++node)
    threads.emplace_back(runNode, std::cref(dir), node, visits,
                         std::ref(callers[static_cast<size_t>(node - 1)]));
  for (auto& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int total = nodes * visits;
  std::cout << "[ FIGURES  ] " << nodes << " nodes, " << total << " visits in " << seconds
            << " s: " << total / seconds << " visits per second\n";
  RecordProperty("visitsPerSecond", std::to_string(total / seconds));

  for (const Caller& caller : callers) ASSERT_EQ(caller.failure, "") << caller.name;

  // Every caller once, with every visit counted, after the day's placeholder.
  std::vector<PlayerLine> players;
  ASSERT_TRUE(load::readPlayers(dir.read("players.dat"), players));
  ASSERT_EQ(players.size(), callers.size() + 1);
  EXPECT_EQ(players[0].name, "JOHN DOE");
  EXPECT_EQ(players[0].plays, 0);
  std::map<std::string, int> listed;
  for (const PlayerLine& player : players) {
    EXPECT_EQ(player.date, kToday) << player.name;
    listed[player.name] += 1;
    if (player.name != "JOHN DOE") {
      EXPECT_EQ(player.plays, visits) << player.name;
    }
  }
  for (const Caller& caller : callers) EXPECT_EQ(listed[caller.name], 1) << caller.name;

  int logLines = 0;
  ASSERT_TRUE(load::logIsWhole(dir.read("sprzl.log"), logLines));
  EXPECT_EQ(logLines, total);

  // The ten best of each caller's best whole-dollar score; only scores above 0 enter.
  std::map<std::string, int> bestOf;
  std::vector<int> best;
  long highest = 0;
  for (const Caller& caller : callers) {
    long cash = *std::max_element(caller.cash.begin(), caller.cash.end());
    highest = std::max(highest, cash);
    bestOf[caller.listed] = static_cast<int>(cash / 100);
    if (cash / 100 > 0) best.push_back(static_cast<int>(cash / 100));
  }
  std::sort(best.rbegin(), best.rend());
  best.resize(10, 0);
  load::TopTenEntries list;
  ASSERT_TRUE(load::readTopTen(dir.read("sprzl33.bul"), list));
  std::set<std::string> named;
  for (size_t rank = 0; rank < 10; ++rank) {
    EXPECT_EQ(list[rank].score, best[rank]) << "rank " << rank + 1;
    if (list[rank].score == 0) {
      EXPECT_EQ(list[rank].name, "NO NAME");
      continue;
    }
    EXPECT_EQ(bestOf.count(list[rank].name), 1u) << list[rank].name;
    EXPECT_EQ(bestOf[list[rank].name], list[rank].score) << list[rank].name;
    EXPECT_TRUE(named.insert(list[rank].name).second) << list[rank].name << " twice";
  }

  // Both bulletins show that list, whole, and so do their copies.
  load::TopTenEntries shown;
  ASSERT_TRUE(load::plainBulletinIsWhole(dir.read("sprzl33.blt"), shown));
  EXPECT_EQ(shown, list);
  ASSERT_TRUE(load::ansiBulletinIsWhole(dir.read("sprzl33g.blt"), shown));
  EXPECT_EQ(shown, list);
  EXPECT_EQ(dir.read("bul/sprzl33.blt"), dir.read("sprzl33.blt"));
  EXPECT_EQ(dir.read("bul/sprzl33g.blt"), dir.read("sprzl33g.blt"));

  // The best score of all is the all-time high, held by one who made it.
  load::HighScore high, display;
  ASSERT_TRUE(load::readHighScore(dir.read("spzhigh.dat"), high));
  ASSERT_TRUE(load::readHighScoreDisplay(dir.read("spzhighc.dat"), display));
  EXPECT_EQ(high.amount, load::plainAmount(highest));
  EXPECT_EQ(high.date, kToday);
  EXPECT_EQ(display.amount, load::pictureAmount(highest));
  EXPECT_EQ(display.holder, high.holder);
  bool madeIt = false;
  for (const Caller& caller : callers)
    if (caller.name == high.holder)
      madeIt = std::find(caller.cash.begin(), caller.cash.end(), highest) != caller.cash.end();
  EXPECT_TRUE(madeIt) << high.holder << " never scored " << highest << " cents";

  // Each node's drop file came back to it.
  for (int node = 1; node <= nodes; ++node) {
    char path[32];
    std::snprintf(path, sizeof path, "node%02d/DOOR.SYS", node);
    const std::string back = dir.read(path);
    EXPECT_NE(back, doorSys[static_cast<size_t>(node - 1)].bytes()) << path << " not written";
    EXPECT_TRUE(load::doorSysIsWhole(back, doorSys[static_cast<size_t>(node - 1)], 55, 60));
  }
  EXPECT_TRUE(load::gameFilesAreWhole(dir));
  EXPECT_EQ(load::leftoverTemporaries(dir.path()), std::vector<std::string>());
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, ManyNodes, ::testing::ValuesIn(nodeCounts()),
                         [](const auto& info) { return std::to_string(info.param) + "nodes"; });

}  // namespace
}  // namespace e2e
