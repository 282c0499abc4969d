// Writes that cannot be done: a disk that fills up, a limit on the size of files, and
// directories the door may not write. Each failed write keeps the file as it was, tells the
// sysop which file it was, and the next visit with room runs as usual.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/league_net.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/load_system.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using load::kFastClock;
using load::kToday;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A path as the door names it ("node\DOOR.SYS", "./sprizzle.lck") as the directory has it.
std::string relativeName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.rfind("./", 0) == 0) name = name.substr(2);
  return name;
}

// Every file in the directory and below, by lower-case relative name, but the disk's filler.
std::map<std::string, std::string> snapshot(const DoorDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), dir.path()).string();
    if (name != "filler") files[lower(name)] = dir.read(name);
  }
  return files;
}

struct Failure {
  int status = 0;
  std::string file;  // as the console named it
};

// A visit that ended at a failed write: the sysop was told which file, that file is as it was
// (or, new, not there or whole), the drop file is as the BBS wrote it or written back whole
// (when there was room for it), and every file is whole.
::testing::AssertionResult failedCleanly(const DoorDir& dir, DoorRun& run, int status,
                                         const std::map<std::string, std::string>& before,
                                         const std::string& dropFile, const DoorSys& doorSys,
                                         Failure& failure) {
  failure = {status, {}};
  if (auto r = load::gameFilesAreWhole(dir); !r) return r;
  if (status == 0) {
    if (dir.read(dropFile) == doorSys.bytes())
      return ::testing::AssertionFailure() << dropFile << " was not written back";
    return load::doorSysIsWhole(dir.read(dropFile), doorSys, 55, 60);
  }
  if (status != 1 && status != 2)
    return ::testing::AssertionFailure() << "the door ended with status " << status;
  failure.file = load::fileNamedOnConsole(run.console());
  if (failure.file.empty())
    return ::testing::AssertionFailure() << "no file named on the console:\n"
                                         << run.console().dump();
  const std::string name = lower(relativeName(failure.file));
  const auto after = snapshot(dir);
  auto kept = before.find(name);
  auto now = after.find(name);
  if (kept != before.end() && (now == after.end() || now->second != kept->second))
    return ::testing::AssertionFailure()
           << name << " changed: \"" << (now == after.end() ? "" : visible(now->second)) << "\"";
  if (after.at(lower(dropFile)) != doorSys.bytes())
    return load::doorSysIsWhole(after.at(lower(dropFile)), doorSys, 55, 60);
  return ::testing::AssertionSuccess();
}

// The BBS learns the time used after a failure too: the drop file was written back whole.
::testing::AssertionResult handedBack(const DoorDir& dir, const std::string& dropFile,
                                      const DoorSys& doorSys) {
  const std::string back = dir.read(dropFile);
  if (back == doorSys.bytes())
    return ::testing::AssertionFailure() << dropFile << " was not written back";
  return load::doorSysIsWhole(back, doorSys, 55, 60);
}

// The kit's line in GTWICK.ERR for this failure kind, when it could be written.
::testing::AssertionResult loggedInGtwickErr(const DoorDir& dir, int errorNumber) {
  const std::regex line("Gatewick: ERROR #  " + std::to_string(errorNumber) +
                        R"(  in Line( \d+ |-\d+ ) ON 07-04-1994 AT 14:0\d:\d\d\r\n)");
  const std::string log = dir.read("GTWICK.ERR");
  if (std::regex_match(log, line)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "GTWICK.ERR: \"" << visible(log) << "\"";
}

// The next visit, with room again, runs through.
::testing::AssertionResult nextVisitRuns(const DoorDir& dir, const DoorSys& doorSys,
                                         std::string_view playsPerDay = "3") {
  dir.writeDoorSys(doorSys);
  DoorRun run(dir.path(), clockAt(kFastClock));
  long cash = 0;
  if (auto r = load::playVisit(run, {}, cash, playsPerDay); !r) return r;
  return load::gameFilesAreWhole(dir);
}

// The state every round starts from: the game files as a reset leaves them, no list, no
// bulletins, no log, so that each round creates files anew.
void baseline(const DoorDir& dir) {
  dir.writeGameFiles(kToday, 7);
  for (const char* name : {"temp.dat", "sprzl.log", "sprzl33.bul", "sprzl33.blt", "sprzl33g.blt",
                           "bul/sprzl33.blt", "bul/sprzl33g.blt", "GTWICK.ERR"})
    dir.remove(name);
}

class FailedWrites : public ::testing::Test {
 protected:
  FailedWrites() {
    SysopCfg config;
    config.daysPerPlay = "1";
    dir.writeSysopCfg(config);
    baseline(dir);
    dir.writeDoorSys(doorSys);
  }

  DoorDir dir;
  DoorSys doorSys = load::callerDoorSys("DISK CALLER", 1);
};

TEST_F(FailedWrites, onAFullDiskEachFileInTurnIsKeptAndNamed) {
  load::SmallDisk disk(dir, 1 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  std::vector<std::string> named;
  bool completed = false;
  // One more free block each round lets the visit get one write further.
  for (int blocks = 0; blocks <= 16 && !completed; ++blocks) {
    SCOPED_TRACE("free blocks: " + std::to_string(blocks));
    baseline(dir);
    dir.writeDoorSys(doorSys);
    const auto before = snapshot(dir);
    disk.fillLeaving(blocks);
    Failure failure;
    {
      DoorRun run(dir.path(), clockAt(kFastClock));
      int status = -1;
      ASSERT_TRUE(load::playAsFarAsItGoes(run, status));
      ASSERT_TRUE(failedCleanly(dir, run, status, before, "DOOR.SYS", doorSys, failure));
      if (status == 1) {
        EXPECT_TRUE(run.console().contains("Disk Full  Aborting.......")) << run.console().dump();
      } else if (status == 2) {
        EXPECT_TRUE(run.console().contains("No space left on device")) << run.console().dump();
      }
    }
    std::cout << "[ FIGURES  ] " << blocks << " free blocks: "
              << (failure.status == 0 ? "the visit ran through" : "stopped at " + failure.file)
              << "\n";
    completed = failure.status == 0;
    if (!completed) named.push_back(lower(relativeName(failure.file)));
    disk.makeRoom();
    ASSERT_TRUE(nextVisitRuns(dir, doorSys));
  }
  EXPECT_TRUE(completed) << "no room was ever enough";
  ASSERT_FALSE(named.empty());
  // A disk without a block to spare fails at the first file the visit writes.
  EXPECT_EQ(named.front(), "sprzl.log");
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  EXPECT_GE(named.size(), 4u) << "fewer files ran out of room than the visit writes";
}

struct Limit {
  const char* name;
  long bytes;        // a negative one counts from the end of the log a visit before left
  const char* file;  // that fails, lower case
  int status;
};

void PrintTo(const Limit& limit, std::ostream* out) { *out << limit.name; }

class FileSizeLimited : public FailedWrites, public ::testing::WithParamInterface<Limit> {};

TEST_P(FileSizeLimited, keepsTheFileThatWouldGrowTooLarge) {
  const Limit& limit = GetParam();
  // A visit before leaves the list, the bulletins and a line of the log.
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
  dir.writeDoorSys(doorSys);
  const auto before = snapshot(dir);
  const long bytes =
      limit.bytes > 0 ? limit.bytes : static_cast<long>(dir.read("sprzl.log").size()) - limit.bytes;
  std::optional<DoorRun> run;
  {
    load::FileSizeLimit fileSize(static_cast<rlim_t>(bytes));
    run.emplace(dir.path(), clockAt(kFastClock));
  }
  int status = -1;
  ASSERT_TRUE(load::playAsFarAsItGoes(*run, status));
  Failure failure;
  ASSERT_TRUE(failedCleanly(dir, *run, status, before, "DOOR.SYS", doorSys, failure));
  EXPECT_EQ(status, limit.status);
  EXPECT_EQ(lower(relativeName(failure.file)), limit.file);
  if (status == 1) {
    EXPECT_TRUE(loggedInGtwickErr(dir, 61));
  }
  run.reset();
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
}

INSTANTIATE_TEST_SUITE_P(
    SizeLimits, FileSizeLimited,
    ::testing::Values(
        // The plain bulletin is about a kilobyte; the list and the files before it are less.
        Limit{"bulletinTooLarge", 512, "sprzl33.blt", 1},
        // The log is already over the limit: its next line does not fit at all.
        Limit{"logAlreadyFull", 40, "sprzl.log", 2},
        // Room for ten more bytes of the log only: a line must not be left cut short.
        Limit{"logLineHalfFits", -10, "sprzl.log", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// sprizzle-league under a sysop's limit on the size of files: the import that cannot write a
// file ends with the file named and kept, and runs through once the limit is lifted.
TEST(FileSizeLimitedLeague, importKeepsTheFileItCannotWriteAndSaysWhich) {
  char root[] = "/tmp/sprizzle-league-limit-XXXXXX";
  ASSERT_NE(::mkdtemp(root), nullptr);
  {
    league::Bbs bbs(root, 'a', "21:1/100", "Harbour Lights BBS");
    bbs.setPort(league::freeLoopbackPort());
    bbs.configure({{"bbs-a.example", bbs.port()}},
                  {{league::guideExampleKey(bbs.name()), league::makeKey(bbs.door().path())}});
    const DoorDir& dir = bbs.door();
    dir.writeGameFiles(kToday, 7);
    dir.writeDoorSys(DoorSys::typical());
    {
      DoorRun run(dir.path(), clockAt(kFastClock));
      ASSERT_TRUE(visit::playAndQuit(run.callerSeat()));
      ASSERT_TRUE(run.expectExit(0));
    }
    ASSERT_EQ(bbs.league("import", "@1994-07-04 15:00:00").status, 0);
    const auto before = snapshot(dir);
    league::LeagueResult limited;
    {
      // Room for the log's line and the message on standard error, not for a bulletin.
      load::FileSizeLimit fileSize(400);
      limited = bbs.league("import", "@1994-07-04 15:05:00");
    }
    EXPECT_EQ(limited.status, 2) << "killed by the limit (-1) or ended otherwise: "
                                 << limited.errors;
    EXPECT_NE(limited.errors.find("File too large"), std::string::npos) << limited.errors;
    const std::regex named(R"(sprizzle-league: \S+ (\S+): File too large)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(limited.errors, match, named)) << limited.errors;
    const std::string file = lower(relativeName(match[1]));
    const auto after = snapshot(dir);
    ASSERT_TRUE(before.count(file)) << file;
    EXPECT_EQ(after.at(file), before.at(file)) << file;
    EXPECT_EQ(bbs.league("import", "@1994-07-04 15:10:00").status, 0);
  }
  fs::remove_all(root);
}

// A play that quits at once, 1.00, driven up to the end of the play, where it may stop.
::testing::AssertionResult quitAsFarAsItGoes(DoorRun& run, int& status) {
  Seat caller = run.callerSeat();
  if (auto r = visit::toStatusScreen(caller); !r) return r;
  caller.type("Q");
  if (run.waitForTextOnRow(run.caller(), 15, visit::kTopTenQuestion)) caller.type("N");
  std::optional<int> ended = run.waitForExit();
  if (!ended) return ::testing::AssertionFailure() << "the door did not end";
  status = *ended;
  return ::testing::AssertionSuccess();
}

// The list and both high-score files as a play would change them: a play of 1.00 enters the
// list at rank 1 and is a new all-time high.
void recordsToBeChanged(const DoorDir& dir) {
  dir.write("spzhigh.dat", spzHighDat("Nobody", "0", "07-01-1994"));
  dir.write("spzhighc.dat", spzHighcDat("Nobody", "$0.00", "07-01-1994"));
  std::string list = "SPRZL33.BLT\r\n";
  for (int i = 0; i < 10; ++i) list += " 0 ,NO NAME\r\n";
  dir.write("SPRZL33.BUL", list);
}

TEST_F(FailedWrites, aBulletinTooLargeLeavesTheListAndTheHighScoreAsTheyWere) {
  recordsToBeChanged(dir);
  const auto before = snapshot(dir);
  std::optional<DoorRun> run;
  {
    // The log, the player list, the list and the high-score files fit; a bulletin does not.
    load::FileSizeLimit fileSize(200);
    run.emplace(dir.path(), clockAt(kFastClock));
  }
  int status = -1;
  ASSERT_TRUE(quitAsFarAsItGoes(*run, status));
  Failure failure;
  ASSERT_TRUE(failedCleanly(dir, *run, status, before, "DOOR.SYS", doorSys, failure));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(lower(relativeName(failure.file)), "sprzl33.blt");
  for (const char* record : {"sprzl33.bul", "spzhigh.dat", "spzhighc.dat"})
    EXPECT_EQ(snapshot(dir).at(record), before.at(record)) << record;
  run.reset();
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("DISK CALLER", "1", kToday));
}

// A high-score file that a play would need but cannot use: a directory in its place.
class UnusableHighScore : public FailedWrites, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableHighScore, stopsTheVisitBeforeItsFirstWrite) {
  const std::string file = GetParam();
  // A new day: the maintenance would write first.
  dir.write("maint.dat", maintDat("07-03-1994", 7));
  dir.remove(file);
  fs::create_directories(dir.pathOf(file + "/inside"));
  const auto before = snapshot(dir);
  DoorRun run(dir.path(), clockAt(kFastClock));
  ASSERT_TRUE(run.expectExit(2));
  EXPECT_EQ(load::fileNamedOnConsole(run.console()), file) << run.console().dump();
  EXPECT_TRUE(handedBack(dir, "DOOR.SYS", doorSys));
  // Only the lock is there now, empty.
  auto after = snapshot(dir);
  EXPECT_EQ(after["sprizzle.lck"], "");
  after.erase("sprizzle.lck");
  after["door.sys"] = before.at("door.sys");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(dir.exists("sprzl.log"));
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableHighScore, ::testing::Values("spzhigh.dat", "spzhighc.dat"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

TEST_F(FailedWrites, aHighScoreDisplayThatCannotBeWrittenKeepsTheRecordsAndHandsBackTheDropFile) {
  recordsToBeChanged(dir);
  DoorRun run(dir.path(), clockAt(kFastClock));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  // Read when the visit began; by the end of the play it can no longer be replaced.
  const std::string shown = dir.read("spzhighc.dat");
  dir.remove("spzhighc.dat");
  fs::create_directories(dir.pathOf("spzhighc.dat/inside"));
  const auto before = snapshot(dir);
  caller.type("Q");
  ASSERT_TRUE(run.expectExit(2));
  EXPECT_EQ(load::fileNamedOnConsole(run.console()), "spzhighc.dat") << run.console().dump();
  EXPECT_TRUE(handedBack(dir, "DOOR.SYS", doorSys));
  for (const char* record : {"sprzl33.bul", "spzhigh.dat"})
    EXPECT_EQ(snapshot(dir).at(record), before.at(record)) << record;
  fs::remove_all(dir.pathOf("spzhighc.dat"));
  dir.write("spzhighc.dat", shown);
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
}

TEST_F(FailedWrites, aListOfTooFewLinesIsMadeAnewOnceAndThePlaysGoOn) {
  dir.write("SPRZL33.BUL", "SPRZL33.BLT\r\n 900 ,Ann Lee\r\n 800 ,Bo\r\n");
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE("play " + std::to_string(play));
    dir.writeDoorSys(doorSys);
    DoorRun run(dir.path(), clockAt(kFastClock));
    long cash = 0;
    ASSERT_TRUE(load::playVisit(run, {}, cash));
    EXPECT_TRUE(handedBack(dir, "DOOR.SYS", doorSys));
    load::TopTenEntries list;
    ASSERT_TRUE(load::readTopTen(dir.read("SPRZL33.BUL"), list));
    EXPECT_EQ(list[0], (load::TopTenEntry{1, "Disk Caller"}));
    EXPECT_EQ(list[1], (load::TopTenEntry{0, "NO NAME"}));
  }
  // One line, for the one repair.
  const std::regex line(
      R"(Gatewick: REPAIRED ON 07-04-1994 AT 14:0\d:\d\d  SPRZL33.BUL held 3 of its 11 lines; )"
      "it was made anew with empty entries\r\n");
  const std::string log = dir.read("GTWICK.ERR");
  EXPECT_TRUE(std::regex_match(log, line)) << visible(log);
}

// The door runs as nobody here, so that the permissions hold for it.
class AsNobody : public FailedWrites {
 protected:
  // Nothing when the user cannot be taken on or cannot run the built program (a build under
  // a home directory closed to others); whyNot says which.
  std::unique_ptr<DoorRun> runAsNobody(const DoorOptions& options) {
    load::AsUser nobody(load::kNobody, load::kNoGroup);
    if (!nobody.ok()) {
      whyNot = "cannot take on the user nobody";
      return nullptr;
    }
    if (::access(SPRIZZLE_BINARY, X_OK) != 0) {
      whyNot = std::string("nobody cannot run ") + SPRIZZLE_BINARY;
      return nullptr;
    }
    return std::make_unique<DoorRun>(dir.path(), options);
  }

  std::string whyNot;

  // The door runs as root again, and its files are given back to it, as a sysop who changes
  // the door's user does: a log of another user takes no line.
  void giveBackToRoot() {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      ASSERT_EQ(::lchown(entry.path().c_str(), 0, 0), 0) << entry.path();
  }

  // The directory and everything in it readable by all, and writable by all where asked.
  void openUp(const std::string& relative, bool writable) {
    const std::string path = relative.empty() ? dir.path() : dir.pathOf(relative);
    ::chmod(path.c_str(), writable ? 0777 : 0555);
  }
};

struct Denied {
  const char* name;
  bool lockWritable;  // sprizzle.lck there and writable by the door
  bool logWritable;   // sprzl.log there and writable by the door
  bool newDay;        // maint.dat is yesterday's: the day's maintenance writes first
  const char* file;
};

void PrintTo(const Denied& denied, std::ostream* out) { *out << denied.name; }

class ReadOnlyDirectory : public AsNobody, public ::testing::WithParamInterface<Denied> {};

TEST_P(ReadOnlyDirectory, stopsAtTheFirstWriteAndChangesNothing) {
  const Denied& denied = GetParam();
  if (denied.newDay) dir.write("maint.dat", maintDat("07-03-1994", 7));
  if (denied.lockWritable) dir.write("sprizzle.lck", "");
  if (denied.logWritable) dir.write("sprzl.log", "AL enter the door on 07-04-1994 at 09:15:00\r\n");
  // The lock and the log are the door's user's own: a log of another user is refused for
  // that alone, and the denial here is the directory's.
  for (const char* name : {"sprizzle.lck", "sprzl.log"}) {
    ::chmod(dir.pathOf(name).c_str(), 0666);
    ::lchown(dir.pathOf(name).c_str(), load::kNobody, load::kNoGroup);
  }
  openUp("", false);
  const auto before = snapshot(dir);

  std::unique_ptr<DoorRun> run = runAsNobody(clockAt(kFastClock));
  if (run == nullptr) GTEST_SKIP() << whyNot;
  int status = -1;
  ASSERT_TRUE(load::playAsFarAsItGoes(*run, status));
  EXPECT_EQ(status, 2);
  EXPECT_EQ(relativeName(load::fileNamedOnConsole(run->console())), denied.file);
  EXPECT_TRUE(run->console().contains("Permission denied")) << run->console().dump();
  // Only the log may have taken its line before the write that failed.
  auto after = snapshot(dir);
  if (std::string(denied.file) != "sprzl.log" && denied.logWritable && !denied.newDay) {
    int lines = 0;
    EXPECT_TRUE(load::logIsWhole(after["sprzl.log"], lines));
    EXPECT_EQ(lines, 2);
    after["sprzl.log"] = before.at("sprzl.log");
  }
  EXPECT_EQ(after, before);
  run.reset();

  giveBackToRoot();
  openUp("", true);
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
}

INSTANTIATE_TEST_SUITE_P(
    Denials, ReadOnlyDirectory,
    ::testing::Values(Denied{"nothingWritable", false, false, false, "sprizzle.lck"},
                      Denied{"onlyTheLock", true, false, false, "sprzl.log"},
                      Denied{"theLockAndTheLog", true, true, false, "players.dat"},
                      // The day's maintenance writes maint.dat last, as its record.
                      Denied{"aNewDay", true, true, true, "players.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock file of another user that every user may open: the door may not narrow it, and any
// user could hold it, so it is not used; the sysop is told which file and what to do.
TEST_F(AsNobody, aLockFileOpenToEveryUserThatTheDoorCannotNarrowIsRefused) {
  dir.write("sprizzle.lck", "");
  ASSERT_EQ(::chmod(dir.pathOf("sprizzle.lck").c_str(), 0666), 0);
  openUp("", true);
  const auto before = snapshot(dir);
  std::unique_ptr<DoorRun> run = runAsNobody(clockAt(kFastClock));
  if (run == nullptr) GTEST_SKIP() << whyNot;
  ASSERT_TRUE(run->expectExit(2));
  EXPECT_TRUE(run->console().contains("sprizzle.lck: cannot be locked: open to every user"))
      << run->console().dump();
  EXPECT_TRUE(handedBack(dir, "DOOR.SYS", doorSys));
  auto after = snapshot(dir);
  after["door.sys"] = before.at("door.sys");
  EXPECT_EQ(after, before);
  run.reset();

  // Once the sysop has removed it, the door makes its own.
  dir.remove("sprizzle.lck");
  dir.writeDoorSys(doorSys);
  std::unique_ptr<DoorRun> again = runAsNobody(clockAt(kFastClock));
  long cash = 0;
  ASSERT_TRUE(load::playVisit(*again, {}, cash));
  struct stat lock {};
  ASSERT_EQ(::stat(dir.pathOf("sprizzle.lck").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, load::kNobody);
  EXPECT_EQ(lock.st_mode & 0777, 0600u);
}

TEST_F(AsNobody, aDropFileThatCannotBeWrittenBackIsReportedByTheKit) {
  fs::create_directory(dir.pathOf("node"));
  dir.remove("DOOR.SYS");
  dir.write("node/DOOR.SYS", doorSys.bytes());
  load::writeDoorCfgAs(dir, "door.cfg", "node\\DOOR.SYS");
  openUp("", true);
  openUp("bul", true);
  openUp("node", false);

  std::unique_ptr<DoorRun> run = runAsNobody(clockAt(kFastClock));
  if (run == nullptr) GTEST_SKIP() << whyNot;
  long cash = 0;
  Seat caller = run->callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  std::optional<int> status = run->waitForExit();
  ASSERT_TRUE(status) << "the door did not end";
  EXPECT_EQ(*status, 1);
  Failure failure;
  ASSERT_TRUE(failedCleanly(dir, *run, *status, {{"node/door.sys", doorSys.bytes()}},
                            "node/DOOR.SYS", doorSys, failure));
  EXPECT_EQ(lower(relativeName(failure.file)), "node/door.sys");
  EXPECT_TRUE(run->console().contains("Permission denied  Aborting......."))
      << run->console().dump();
  EXPECT_TRUE(loggedInGtwickErr(dir, 70));
  // The log the door began is its user's: the permissions were the door's, not root's.
  struct stat log {};
  ASSERT_EQ(::stat(dir.pathOf("sprzl.log").c_str(), &log), 0);
  EXPECT_EQ(log.st_uid, load::kNobody);
  run.reset();

  openUp("node", true);
  dir.write("node/DOOR.SYS", doorSys.bytes());
  // The same user again: the log it began is its own and no other user's to append to.
  std::unique_ptr<DoorRun> again = runAsNobody(clockAt(kFastClock));
  ASSERT_NE(again, nullptr) << whyNot;
  ASSERT_TRUE(load::playVisit(*again, {}, cash));
  EXPECT_TRUE(load::doorSysIsWhole(dir.read("node/DOOR.SYS"), doorSys, 55, 60));
  EXPECT_NE(dir.read("node/DOOR.SYS"), doorSys.bytes());
}

TEST_F(AsNobody, aBulletinThatCannotBeWrittenIsReportedByTheKitAndKept) {
  // A first visit writes both bulletins. Then the door directory is sticky and every file in
  // it the door's user's, except the plain bulletin, which that user may then not replace.
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
  const std::string plain = dir.read("SPRZL33.BLT");
  const std::string ansi = dir.read("SPRZL33G.BLT");
  load::TopTenEntries shown;
  ASSERT_TRUE(load::plainBulletinIsWhole(plain, shown));
  ASSERT_TRUE(load::ansiBulletinIsWhole(ansi, shown));
  dir.writeDoorSys(doorSys);
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path().filename() == "SPRZL33.BLT") continue;
    ASSERT_EQ(::lchown(entry.path().c_str(), load::kNobody, load::kNoGroup), 0) << entry.path();
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);

  std::unique_ptr<DoorRun> run = runAsNobody(clockAt(kFastClock));
  if (run == nullptr) GTEST_SKIP() << whyNot;
  int status = -1;
  ASSERT_TRUE(load::playAsFarAsItGoes(*run, status));
  Failure failure;
  ASSERT_TRUE(
      failedCleanly(dir, *run, status, {{"sprzl33.blt", plain}}, "DOOR.SYS", doorSys, failure));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(lower(relativeName(failure.file)), "sprzl33.blt");
  EXPECT_TRUE(loggedInGtwickErr(dir, 70));
  EXPECT_TRUE(handedBack(dir, "DOOR.SYS", doorSys));
  EXPECT_EQ(dir.read("SPRZL33.BLT"), plain);
  EXPECT_EQ(dir.read("SPRZL33G.BLT"), ansi);
  run.reset();

  giveBackToRoot();
  openUp("", true);
  ASSERT_TRUE(nextVisitRuns(dir, doorSys));
}

}  // namespace
}  // namespace e2e
