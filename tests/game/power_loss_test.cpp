// The power lost at every file-system call of a visit, a play's end, a reset and a drop
// file's write-back (see support/power_loss_loop.h), and the next visit run on the directory
// as each loss left it: admitted, counted once, its score in the top ten once.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bulletins/top_ten.h"
#include "dropfiles/door_sys_sample.h"
#include "dropfiles/drop_files.h"
#include "game/game_files.h"
#include "game/high_scores.h"
#include "game/reset.h"
#include "game/visit_files.h"
#include "game_dir.h"
#include "support/case_names.h"
#include "support/power_loss_loop.h"
#include "support/text_bytes.h"
#include "text/text_number.h"

namespace {

using testing_support::Files;
using testing_support::TestKit;
using testing_support::WritePath;

const char* const kToday = "07-04-1994";
const char* const kVisitor = "ANN";

// Five days a play, three plays a day, both bulletins copied into bbs/.
const std::string kSysopCfg = "bbs\r\nbbs\r\n5\r\n3\r\n";
const std::string kNobody = "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n";
const std::string kNobodyShown =
    "\"Nobody\"\r\n" + std::string(19, ' ') + "$0.00\r\n\"07-01-1994\"\r\n";
const std::string kLog = "ANN enter the door on 07-04-1994 at 09:00:00\r\n";

std::string topTen() {
  std::string list = "SPRZL33.BLT\r\n      9000,CAROL\r\n        50,DAN\r\n";
  for (int i = 0; i < 8; ++i) list += "0,NO NAME\r\n";
  return list;
}

// A door directory as a day of play leaves it, with the players and maint.dat given.
Files doorDirectory(const std::string& maint, const std::string& players) {
  return {{"maint.dat", maint},
          {"players.dat", players},
          {"sysop.cfg", kSysopCfg},
          {"spzhigh.dat", kNobody},
          {"spzhighc.dat", kNobodyShown},
          {"sprzl33.bul", topTen()},
          {"sprzl.log", kLog},
          {"bbs/keep", ""}};  // the BBS's bulletin folder
}

const std::string kTodayMaint = "\"07-04-1994\"\r\n7\r\n";
const std::string kPlayedToday =
    "2\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"ANN\",\"07-04-1994\",1\r\n";
const std::string kPlayedYesterday =
    "2\r\n\"JOHN DOE\",\"07-03-1994\",0\r\n\"ANN\",\"07-03-1994\",2\r\n";

Files withDoorSys(Files files) {
  files["DOOR.SYS"] = testing_support::crlfLines(dropfiles_test::doorSysSample());
  return files;
}

void visit(TestKit& kit) { game::recordVisit(kit.kit); }

const WritePath kPaths[] = {
    {"FirstVisitOfTheDay", doorDirectory("\"07-03-1994\"\r\n7\r\n", kPlayedYesterday), visit},
    {"FirstVisitOfAMonth", doorDirectory("\"06-30-1994\"\r\n6\r\n", kPlayedYesterday), visit},
    {"LaterVisitOfTheDay", doorDirectory(kTodayMaint, kPlayedToday), visit},
    {"FinishedPlayWithANewHighScore", doorDirectory(kTodayMaint, kPlayedToday),
     [](TestKit& kit) {
       game::recordFinishedPlay(kit.kit, game::readSysopConfig(kit.files),
                                game::Money::fromCount(12345000), game::Money());
     }},
    {"Reset", doorDirectory(kTodayMaint, kPlayedToday),
     [](TestKit& kit) {
       kit.ds.commandTail = "RESET";
       game::resetAll(kit.kit);
     }},
    {"DoorSysWriteBack", withDoorSys(doorDirectory(kTodayMaint, kPlayedToday)),
     [](TestKit& kit) {
       kit.ds.dropFilePath = "DOOR.SYS";
       dropfiles::readDoorSys(kit.ds, kit.files);
       kit.ds.timeLeftMinutes = 12;
       dropfiles::writeDoorSys(kit.ds, kit.files);
     }},
};

// The visitor's scores in the top-ten list; a name is listed once, at its best.
std::vector<int> visitorScores(platform::FileSystem& files) {
  std::vector<int> scores;
  if (!files.fileExists("sprzl33.bul")) return scores;
  std::istringstream lines(files.readFile("sprzl33.bul"));
  std::string line;
  std::getline(lines, line);  // the bulletin's name
  while (std::getline(lines, line)) {
    int32_t score = 0;
    std::string name;
    bulletins::parseEntryLine(line.substr(0, line.find('\r')), score, name);
    if (text::upperCase(text::trimBlanks(name)) == kVisitor) scores.push_back(score);
  }
  return scores;
}

int bestScore(const std::vector<int>& scores) {
  return scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
}

class PowerLossAtEveryCall : public testing_support::PowerLossLoop,
                             public ::testing::WithParamInterface<WritePath> {
 protected:
  std::unique_ptr<TestKit> makeKit() const override {
    auto kit = std::make_unique<TestKit>();
    testing_support::asLocalPlayer(kit->ds);
    kit->ds.userName = kVisitor;
    return kit;
  }

  // The visitor's plays today in the directory as it is, none when the day is not begun in it.
  float playsToday() const {
    if (!exists("maint.dat") ||
        game::parseMaintenance(contents("maint.dat")).lastMaintenanceDate != kToday)
      return 0;
    for (const auto& entry : game::parsePlayers(contents("players.dat")).entries)
      if (entry.playerName == kVisitor && entry.playDate == kToday) return entry.playsToday;
    return 0;
  }

  // The next visit, and a play of it to its end: admitted, counted once, its score entered once.
  void expectNextVisitPlays(const WritePath& path) {
    auto kit = makeKit();
    if (path.files.count("DOOR.SYS") != 0) {
      kit->ds.dropFilePath = "DOOR.SYS";
      ASSERT_NO_THROW(dropfiles::readDoorSys(kit->ds, kit->files));
      kit->ds.userName = kVisitor;
    }
    const float playsBefore = playsToday();
    const std::vector<int> before = visitorScores(kit->files);
    game::VisitRecord record;
    try {
      record = game::recordVisit(kit->kit);
    } catch (const std::exception& e) {
      FAIL() << "the next visit failed: " << e.what();
    }
    ASSERT_EQ(record.admission, game::Admission::kAdmitted);
    int entries = 0;
    for (const auto& entry : game::parsePlayers(contents("players.dat")).entries) {
      if (entry.playerName != kVisitor || entry.playDate != kToday) continue;
      ++entries;
      EXPECT_EQ(entry.playsToday, playsBefore + 1) << "the visit counted other than once";
    }
    EXPECT_EQ(entries, 1) << "the visitor listed " << entries << " times today";
    try {
      game::recordFinishedPlay(kit->kit, record.config, game::Money::fromCount(770000),
                               game::readHighScore(kit->files).amount);
    } catch (const std::exception& e) {
      FAIL() << "the next play's end failed: " << e.what();
    }
    const int bestBefore = std::max(77, bestScore(before));
    int times = 0;
    for (const int score : visitorScores(kit->files)) {
      ++times;
      EXPECT_EQ(score, bestBefore) << "the top ten holds another score than the visitor's best";
    }
    EXPECT_EQ(times, 1) << "the visitor is in the top ten " << times << " times";
  }
};

TEST_P(PowerLossAtEveryCall, leavesEveryFileWholeAndTheNextVisitPlays) {
  const WritePath& path = GetParam();
  const int points = cutAtEveryCall(path, [&] { expectNextVisitPlays(path); });
  if (!HasFailure())
    std::cout << "[ power loss ] " << path.name << ": " << points
              << " crash points, each taken two ways, the next visit played after every one\n";
  RecordProperty("crash_points", points);
}

INSTANTIATE_TEST_SUITE_P(GameWritePaths, PowerLossAtEveryCall, ::testing::ValuesIn(kPaths),
                         testing_support::namedBy([](const WritePath& p) { return p.name; }));

}  // namespace
