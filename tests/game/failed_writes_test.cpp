// Each write of a visit, a play's end, a reset and a drop file's write-back made to fail in
// turn: the file being written keeps its old bytes, the error names it, and no temporary or
// half-written file is left.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "dropfiles/door_sys_sample.h"
#include "dropfiles/drop_files.h"
#include "errors/kit_error.h"
#include "game/game_file_error.h"
#include "game/high_scores.h"
#include "game/reset.h"
#include "game/visit_files.h"
#include "game_dir.h"
#include "support/case_names.h"
#include "support/text_bytes.h"

namespace {

using Call = testing_support::FakeFileSystem::Call;

// Lets names that differ just in case compare equal. The cast to unsigned char is needed because
// std::tolower is undefined for negative values other than EOF.
std::string lower(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

struct Operation {
  const char* name;
  std::map<std::string, std::string> files;  // the directory before it
  // Called once per attempt, each time on a directory laid down anew, so it must not rely on what
  // an earlier run left.
  std::function<void(output::Kit&)> run;
};

struct Fault {
  const char* name;
  Call call;
  int errnoValue;
};

// Two empty bulletin targets, then 5 days per play and 3 plays per day.
const std::string kSysopCfg = "\r\n\r\n5\r\n3\r\n";
const std::string kToday = "\"07-04-1994\"\r\n7\r\n";
// The leading 2 must match the number of records, since a list shorter than its count is refused
// when read.
const std::string kPlayers = "2\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"ANN\",\"07-04-1994\",1\r\n";
const std::string kNobody = "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n";
const std::string kLog = "ANN enter the door on 07-04-1994 at 09:00:00\r\n";

// The fake clock reads 07-04-1994, so the date in maint.dat makes the three visits differ: the day
// before, the month before and the same day.
const Operation kOperations[] = {
    {"FirstVisitOfTheDay",
     {{"maint.dat", "\"07-03-1994\"\r\n7\r\n"},
      {"players.dat", kPlayers},
      {"sysop.cfg", kSysopCfg},
      {"spzhigh.dat", kNobody},
      {"spzhighc.dat", kNobody},
      {"sprzl.log", kLog}},
     [](output::Kit& kit) { game::recordVisit(kit); }},
    {"FirstVisitOfAMonth",
     {{"maint.dat", "\"06-30-1994\"\r\n6\r\n"},
      {"players.dat", kPlayers},
      {"sysop.cfg", kSysopCfg},
      {"spzhigh.dat", kNobody},
      {"spzhighc.dat", kNobody},
      {"sprzl33.bul", "list"}},
     [](output::Kit& kit) { game::recordVisit(kit); }},
    {"LaterVisitOfTheDay",
     {{"maint.dat", kToday},
      {"players.dat", kPlayers},
      {"sysop.cfg", kSysopCfg},
      {"spzhigh.dat", kNobody},
      {"spzhighc.dat", kNobody}},
     [](output::Kit& kit) { game::recordVisit(kit); }},
    {"FinishedPlayWithANewHighScore",
     {{"spzhigh.dat", kNobody}, {"spzhighc.dat", kNobody}},
     [](output::Kit& kit) {
       // 12345000 counts are $1,234.50, which beats the 0 stored for "Nobody".
       game::recordFinishedPlay(kit, {}, game::Money::fromCount(12345000), game::Money());
     }},
    {"Reset",
     {{"maint.dat", kToday}, {"players.dat", kPlayers}, {"spzhigh.dat", kNobody}},
     [](output::Kit& kit) {
       // Ending the program counts as going through: swallowed here, it leads failedFile to return
       // an empty name.
       try {
         game::resetAll(kit);
       } catch (const platform::ProgramEnd&) {
       }
     }},
    {"DoorSysWriteBack",
     {{"DOOR.SYS", testing_support::crlfLines(dropfiles_test::doorSysSample())}},
     [](output::Kit& kit) {
       kit.ds.dropFilePath = "DOOR.SYS";
       dropfiles::readDoorSys(kit.ds, kit.sys.files);
       // Set after the read, so that the read cannot replace it and the write-back has a new value
       // to store.
       kit.ds.timeLeftMinutes = 12;
       dropfiles::writeDoorSys(kit.ds, kit.sys.files);
     }},
};

// The three stages at which replacing a file can break: filling the new copy, flushing it and
// renaming it into place.
const Fault kFaults[] = {
    {"DiskFull", Call::kWrite, ENOSPC},
    {"FlushFails", Call::kSync, EIO},
    {"RenameFails", Call::kRename, EIO},
};

// WithParamInterface adds just the parameter, because GameKitTest already is a ::testing::Test.
class EveryWrite : public testing_support::GameKitTest,
                   public ::testing::WithParamInterface<std::tuple<Operation, Fault>> {
 protected:
  void layDown(const Operation& operation) {
    // An earlier attempt may have replaced some files before its failure, so the directory is
    // emptied and not just overwritten.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : operation.files) put(name, bytes);
  }
};

// The file the failure named; empty when the operation went through.
std::string failedFile(const Operation& operation, output::Kit& kit) {
  // The two error types keep the name under different accessors. An exception of another type
  // passes through and fails the test.
  try {
    operation.run(kit);
  } catch (const game::GameFileError& e) {
    return e.file();
  } catch (const errors::KitError& e) {
    return e.path();
  }
  return "";
}

// Fails the first call of the kind, then the second, and so on, until a run ends without reaching
// the nth. With three writes, runs 1 to 3 each fail and are checked; run 4 counts three calls,
// fewer than 4, and must succeed.
TEST_P(EveryWrite, keepsTheFileItFailedOnAndNamesIt) {
  const auto& [operation, fault] = GetParam();
  int failures = 0;
  for (int nth = 1;; ++nth) {
    layDown(operation);
    testing_support::asLocalPlayer(tk.ds);
    // The counter belongs to the fixture and keeps growing over the attempts, so this run's calls
    // are found as a difference.
    const int callsBefore = tk.files.count(fault.call);
    tk.files.fail(fault.call, nth, fault.errnoValue);
    const std::string named = failedFile(operation, tk.kit);
    if (tk.files.count(fault.call) - callsBefore < nth) {
      EXPECT_EQ(named, "") << "call " << nth << " never came, yet the operation failed";
      break;
    }
    ++failures;
    SCOPED_TRACE("call " + std::to_string(nth) + " failed");
    ASSERT_NE(named, "") << "the failure was not reported";
    const auto& failed = tk.files.lastFailed();
    ASSERT_TRUE(failed.has_value());
    // One side may hold a full path and the other a bare name in another case, so just the lowered
    // file names are compared.
    EXPECT_EQ(lower(std::filesystem::path(failed->path).filename().string()),
              lower(std::filesystem::path(named).filename().string()))
        << "the error named another file than the one that failed";
    // bytesThen is set when the file existed at the moment of failure; otherwise the failed write
    // must not have created it.
    if (failed->bytesThen) {
      EXPECT_EQ(contents(failed->path), *failed->bytesThen) << failed->path;
    } else {
      EXPECT_FALSE(exists(failed->path)) << failed->path;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
          << "left behind: " << entry.path();
  }
  // Without this, an operation that makes no such call would leave the loop at once and pass with
  // nothing checked.
  EXPECT_GT(failures, 0) << "the operation made no call of the kind";
}

// Pairs each operation with each fault: 6 x 3 = 18 tests, with names such as Reset_DiskFull.
INSTANTIATE_TEST_SUITE_P(GameWriteFaults, EveryWrite,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kFaults)),
                         testing_support::namedBy([](const auto& param) {
                           return std::string(std::get<0>(param).name) + "_" +
                                  std::get<1>(param).name;
                         }));

}  // namespace
