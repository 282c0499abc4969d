// The power lost at every file-system call of each write path in turn, the door directory
// taken as the disk keeps it (only what was synced; or every name, with the unsynced bytes cut
// short), and the next visit run on it: each file is whole at its old content, its new one or
// a version the path put in place on the way, a visit is counted once, and the next one plays.
// Lost after the path's last call, nothing it wrote may be missing but a log's last lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
#include "support/text_bytes.h"
#include "text/text_number.h"

namespace {

using testing_support::DiskImage;
using testing_support::PowerLoss;
using testing_support::TestKit;
using Files = std::map<std::string, std::string>;
using Versions = std::map<std::string, std::set<std::string>>;

const char* const kToday = "07-04-1994";
const char* const kVisitor = "ANN";
// Appended without a flush of their own: a power loss may take their last lines.
const std::set<std::string> kLogs = {"sprzl.log", "GTWICK.ERR"};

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
          {"bbs/keep", ""}};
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

struct WritePath {
  const char* name;
  Files files;  // the door directory before it
  std::function<void(output::Kit&)> run;
};

void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

void visit(output::Kit& kit) { game::recordVisit(kit); }

const WritePath kPaths[] = {
    {"FirstVisitOfTheDay", doorDirectory("\"07-03-1994\"\r\n7\r\n", kPlayedYesterday), visit},
    {"FirstVisitOfAMonth", doorDirectory("\"06-30-1994\"\r\n6\r\n", kPlayedYesterday), visit},
    {"LaterVisitOfTheDay", doorDirectory(kTodayMaint, kPlayedToday), visit},
    {"FinishedPlayWithANewHighScore", doorDirectory(kTodayMaint, kPlayedToday),
     [](output::Kit& kit) {
       game::recordFinishedPlay(kit, game::readSysopConfig(kit.sys.files),
                                game::Money::fromCount(12345000), game::Money());
     }},
    {"Reset", doorDirectory(kTodayMaint, kPlayedToday),
     [](output::Kit& kit) {
       kit.ds.commandTail = "RESET";
       game::resetAll(kit);
     }},
    {"DoorSysWriteBack", withDoorSys(doorDirectory(kTodayMaint, kPlayedToday)),
     [](output::Kit& kit) {
       kit.ds.dropFilePath = "DOOR.SYS";
       dropfiles::readDoorSys(kit.ds, kit.sys.files);
       kit.ds.timeLeftMinutes = 12;
       dropfiles::writeDoorSys(kit.ds, kit.sys.files);
     }},
};

std::unique_ptr<TestKit> visitorKit() {
  auto kit = std::make_unique<TestKit>();
  testing_support::asLocalPlayer(kit->ds);
  kit->ds.userName = kVisitor;
  return kit;
}

// Runs the path to its end or to the power loss; what it throws then is the loss's doing.
void runPath(const WritePath& path, TestKit& kit) {
  try {
    path.run(kit.kit);
  } catch (const platform::ProgramEnd&) {
  } catch (const std::logic_error&) {
    throw;  // the disk model lost track: a fault of the test
  } catch (const std::exception&) {
  }
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

std::optional<std::string> find(const Files& files, const std::string& name) {
  const auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

bool isOurs(const std::string& name) {
  // A temporary whose name reached the disk is cleared by a later start; the lock holds nothing.
  return name.find(".tmp.") == std::string::npos && name != "sprizzle.lck";
}

// Why the file found after the power loss is not one the path could leave; empty when it is.
std::string notWhole(const std::string& name, const std::optional<std::string>& before,
                     const std::optional<std::string>& after,
                     const std::optional<std::string>& found, const Versions& versions,
                     bool pathEnded) {
  if (kLogs.count(name) != 0) {
    // Old lines kept, then a beginning of the new ones.
    if (!found) return before && after ? "the log is gone" : "";
    if (before && *found == *before) return "";
    if (after && startsWith(*after, *found) &&
        (!before || !startsWith(*after, *before) || startsWith(*found, *before)))
      return "";
    return "the log is neither its old lines nor a beginning of its new ones";
  }
  if (pathEnded) return found == after ? "" : "the path ended, yet its write is lost";
  if (!found) return before && after ? "the file is gone" : "";
  if (*found == before || *found == after) return "";
  const auto it = versions.find(name);
  if (it != versions.end() && it->second.count(*found) != 0) return "";
  return "neither the old nor the new bytes but " + std::to_string(found->size()) + " others";
}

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

class PowerLossAtEveryCall : public testing_support::GameDirTest,
                             public ::testing::WithParamInterface<WritePath> {
 protected:
  void layDown(const Files& files) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) put(name, bytes);
  }
  // Every file under the directory, by path.
  Files filesNow() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
      if (entry.is_regular_file())
        files[entry.path().lexically_relative(dir_).string()] = contents(entry.path().string());
    return files;
  }

  void expectWhole(const Files& found, const Files& before, const Files& after,
                   const Versions& versions, bool pathEnded) {
    std::set<std::string> names;
    for (const Files* files : {&found, &before, &after})
      for (const auto& [name, bytes] : *files)
        if (isOurs(name)) names.insert(name);
    for (const std::string& name : names) {
      const std::string why = notWhole(name, find(before, name), find(after, name),
                                       find(found, name), versions, pathEnded);
      EXPECT_EQ(why, "") << name;
    }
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
    auto kit = visitorKit();
    if (find(path.files, "DOOR.SYS")) {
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
  layDown(path.files);
  const Files before = filesNow();
  auto reference = visitorKit();
  reference->files.modelDisk(dir_.string());
  runPath(path, *reference);
  const int calls = reference->files.calls();
  const Files after = filesNow();
  const Versions versions = reference->files.disk().renamedIn();
  ASSERT_GT(calls, 0);
  ASSERT_NE(before, after) << "the path wrote nothing";

  int points = 0;
  // The last one falls after the path's last call.
  for (int nth = 1; nth <= calls + 1; ++nth) {
    layDown(path.files);
    auto kit = visitorKit();
    kit->files.modelDisk(dir_.string());
    kit->files.losePowerAt(nth);
    runPath(path, *kit);
    ASSERT_EQ(kit->files.powerLost(), nth <= calls) << "the path took other calls than before";
    // Both taken before the first is laid down over the directory.
    const DiskImage images[] = {kit->files.diskAfterPowerLoss(PowerLoss::kSyncedOnly),
                                kit->files.diskAfterPowerLoss(PowerLoss::kNamesKeptDataCut)};
    for (const DiskImage& found : images) {
      SCOPED_TRACE("power lost at call " + std::to_string(nth) + " of " + std::to_string(calls) +
                   (&found == images ? ", only synced bytes and names kept"
                                     : ", every name kept, unsynced bytes cut"));
      expectWhole(found.files, before, after, versions, nth > calls);
      testing_support::restoreImage(dir_, found);
      expectNextVisitPlays(path);
      // One crash point's report, not the same fault at every later one.
      if (HasFailure()) return;
    }
    ++points;
  }
  std::cout << "[ power loss ] " << path.name << ": " << points << " crash points, each taken "
            << "two ways, the next visit played after every one\n";
  RecordProperty("crash_points", points);
}

INSTANTIATE_TEST_SUITE_P(GameWritePaths, PowerLossAtEveryCall, ::testing::ValuesIn(kPaths),
                         testing_support::namedBy([](const WritePath& p) { return p.name; }));

}  // namespace
