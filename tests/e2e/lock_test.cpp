// The lock of the game directory, which every node takes to rewrite the shared files: a caller
// who stops reading never holds it, so another node's caller gets in meanwhile; and a lock that
// stays taken turns the caller away after its time-out, with a line for the sysop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using load::kFastClock;
using load::kToday;

const std::string kBusy = "Sprizzle! is busy on another node. Please try again in a few minutes.";

// Where the stalled caller stops reading: just before the door takes the lock.
enum class LockPoint { kAdmission, kEndOfPlay };

struct Stall {
  const char* name;
  LockPoint point;
  const char* maint;  // a new day makes the admission write the most
};

void PrintTo(const Stall& stall, std::ostream* out) { *out << stall.name; }

class CallerStalledAtTheLock : public ::testing::TestWithParam<Stall> {
 protected:
  CallerStalledAtTheLock() {
    dir.writeGameFiles(kToday, 7);
    dir.write("maint.dat", GetParam().maint);
    std::filesystem::create_directory(dir.pathOf("node1"));
    std::filesystem::create_directory(dir.pathOf("node2"));
    load::writeDoorCfgAs(dir, "node1.cfg", "node1\\DOOR.SYS");
    load::writeDoorCfgAs(dir, "node2.cfg", "node2\\DOOR.SYS");
    dir.write("node1/DOOR.SYS", load::callerDoorSys("STALLED CALLER", 1).bytes());
    dir.write("node2/DOOR.SYS", load::callerDoorSys("OTHER CALLER", 2).bytes());
  }

  static DoorOptions node(const char* cfg, const char* faketime) {
    DoorOptions options = clockAt(faketime);
    options.arguments = {cfg};
    return options;
  }

  DoorDir dir;
};

TEST_P(CallerStalledAtTheLock, holdsUpOnlyItsOwnNode) {
  const Stall& stall = GetParam();
  // The stalled caller's terminal answers the ANSI query by hand, so that it can stop reading
  // first; with the character set given, the door asks nothing more before the admission.
  DoorOptions options = node("node1.cfg", "@1994-07-04 14:03:01");
  options.answerAnsiQuery = false;
  options.extraEnvironment = {"SPRIZZLE_CHARSET=CP437"};
  DoorRun stalled(dir.path(), options);
  Seat stalledSeat = stalled.callerSeat();
  ASSERT_TRUE(stalled.waitForBytes(stalled.caller(), "\x1b[6n"));
  if (stall.point == LockPoint::kAdmission) {
    stalled.holdCallerOutput(true);
    stalledSeat.type("\x1b[1;1R");
    // Its visit is logged under the lock: from then on, a door that wrote to its caller
    // before letting the lock go would hold it for as long as the caller does not read.
    auto logged = [&] {
      return dir.exists("sprzl.log") &&
             dir.read("sprzl.log").find("STALLED CALLER enter the door") != std::string::npos;
    };
    ASSERT_TRUE(stalled.waitUntil(logged, stepDeadline())) << "the stalled node logged no visit";
  } else {
    stalledSeat.type("\x1b[1;1R");
    ASSERT_TRUE(visit::toStatusScreen(stalledSeat));
    stalled.holdCallerOutput(true);
    stalledSeat.type("Q");
    stalled.readFor(std::chrono::milliseconds(300));
  }

  DoorRun other(dir.path(), node("node2.cfg", kFastClock));
  Seat otherSeat = other.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(otherSeat)) << "the other node was held up";
  ASSERT_TRUE(visit::playAndQuit(otherSeat));
  ASSERT_TRUE(other.expectExit(0));

  stalled.holdCallerOutput(false);
  if (stall.point == LockPoint::kAdmission) {
    ASSERT_TRUE(visit::playAndQuit(stalledSeat));
  } else {
    ASSERT_TRUE(visit::declineTopTen(stalledSeat));
  }
  ASSERT_TRUE(stalled.expectExit(0));

  // Both plays are recorded.
  std::vector<PlayerLine> players;
  ASSERT_TRUE(load::readPlayers(dir.read("players.dat"), players));
  int listed = 0;
  for (const PlayerLine& player : players)
    if (player.name == "STALLED CALLER" || player.name == "OTHER CALLER") listed += player.plays;
  EXPECT_EQ(listed, 2);
  const std::string list = dir.read("sprzl33.bul");
  EXPECT_NE(list.find("Stalled Caller"), std::string::npos) << list;
  EXPECT_NE(list.find("Other Caller"), std::string::npos) << list;
  EXPECT_TRUE(load::gameFilesAreWhole(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Points, CallerStalledAtTheLock,
    ::testing::Values(Stall{"atTheAdmission", LockPoint::kAdmission, "\"07-04-1994\"\r\n7\r\n"},
                      Stall{"atTheFirstVisitOfAMonth", LockPoint::kAdmission,
                            "\"06-30-1994\"\r\n6\r\n"},
                      Stall{"atTheEndOfThePlay", LockPoint::kEndOfPlay, "\"07-04-1994\"\r\n7\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lock taken and kept by another program, as by a node that hangs.
class HeldLock {
 public:
  explicit HeldLock(const DoorDir& dir) {
    fd_ = ::open(dir.pathOf("sprizzle.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

struct Held {
  const char* name;
  LockPoint point;
  const char* why;  // as the sysop's line gives it
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

class LockHeldElsewhere : public ::testing::TestWithParam<Held> {};

TEST_P(LockHeldElsewhere, turnsTheCallerAwayAfterThirtySecondsAndTellsTheSysop) {
  const Held& held = GetParam();
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  const DoorSys doorSys = load::callerDoorSys("LOCKED OUT", 1);
  dir.writeDoorSys(doorSys);
  // Ten times fast: thirty seconds of the door's clock take three.
  DoorRun run(dir.path(), clockAt(kFastClock));
  Seat caller = run.callerSeat();
  std::optional<HeldLock> lock;
  if (held.point == LockPoint::kEndOfPlay) {
    ASSERT_TRUE(visit::toStatusScreen(caller));
    lock.emplace(dir);
    caller.type("Q");
  } else {
    lock.emplace(dir);
  }
  ASSERT_TRUE(lock->locked());
  const auto before = dir.read("players.dat") + dir.read("spzhigh.dat");
  const bool listBefore = dir.exists("sprzl33.bul");

  ASSERT_TRUE(run.waitForText(run.caller(), kBusy));
  ASSERT_TRUE(run.expectExit(0));
  // The drop file goes back with the time used; nothing of the game files changed.
  const std::string back = dir.read("DOOR.SYS");
  EXPECT_NE(back, doorSys.bytes());
  EXPECT_TRUE(load::doorSysIsWhole(back, doorSys, 55, 60));
  EXPECT_EQ(dir.read("players.dat") + dir.read("spzhigh.dat"), before);
  EXPECT_EQ(dir.exists("sprzl33.bul"), listBefore);
  const std::regex line(R"(Gatewick: REFUSED ON 07-04-1994 AT 14:0\d:\d\d  sprizzle.lck stayed )"
                        "locked for 30 seconds, so " +
                        std::string(held.why) +
                        R"(; if it happens again, end the sprizzle that holds it \(fuser -v )"
                        R"(sprizzle.lck\)\r\n)");
  const std::string log = dir.read("GTWICK.ERR");
  EXPECT_TRUE(std::regex_match(log, line)) << visible(log);
  // Once the lock is free again, the next visit runs.
  lock.reset();
  dir.writeDoorSys(doorSys);
  DoorRun again(dir.path(), clockAt(kFastClock));
  long cash = 0;
  EXPECT_TRUE(load::playVisit(again, {}, cash));
}

INSTANTIATE_TEST_SUITE_P(Points, LockHeldElsewhere,
                         ::testing::Values(Held{"atTheAdmission", LockPoint::kAdmission,
                                                "the visit of LOCKED OUT was turned away"},
                                           Held{"atTheEndOfThePlay", LockPoint::kEndOfPlay,
                                                "the score of LOCKED OUT's play was not recorded"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another user of the machine, none of the door's, takes a shared lock on the lock file as
// `flock -s` does, on a read-only open, and keeps it: the real flock(1), run as nobody.
class OutsidersLock {
 public:
  explicit OutsidersLock(const std::string& lockFile) {
    pid_ = ::fork();
    if (pid_ > 0) ::setpgid(pid_, pid_);
    if (pid_ == 0) {
      // A group of its own, so that runuser, flock and sleep all end with the object.
      ::setpgid(0, 0);
      ::execlp("runuser", "runuser", "-u", "nobody", "--", "flock", "-s", "-n", lockFile.c_str(),
               "sleep", "120", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Either flock could not open the file and has ended, or it holds the lock now.
    const Deadline deadline(10s);
    while (!deadline.expired()) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
      const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (fd >= 0) ::close(fd);
      if (!free) {
        holds_ = true;
        return;
      }
      ::poll(nullptr, 0, 20);
    }
  }
  ~OutsidersLock() {
    if (pid_ <= 0) return;
    // Only the processes this object started.
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  OutsidersLock(const OutsidersLock&) = delete;
  OutsidersLock& operator=(const OutsidersLock&) = delete;
  bool holds() const { return holds_; }

 private:
  pid_t pid_ = -1;
  bool holds_ = false;
};

struct LockFileBefore {
  const char* name;
  int mode;  // of a lock file an older version left; 0: none yet
};

void PrintTo(const LockFileBefore& value, std::ostream* out) { *out << value.name; }

class LockAgainstOutsiders : public ::testing::TestWithParam<LockFileBefore> {};

TEST_P(LockAgainstOutsiders, cannotBeHeldByAnotherUserOfTheMachine) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may run flock as another user";
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  // A door directory every user may look into, as most are.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const DoorSys doorSys = load::callerDoorSys("LOCKED OUT", 1);
  const std::string lockFile = dir.pathOf("sprizzle.lck");
  if (GetParam().mode != 0) {
    dir.write("sprizzle.lck", "");
    ASSERT_EQ(::chmod(lockFile.c_str(), static_cast<mode_t>(GetParam().mode)), 0);
  }
  long cash = 0;
  dir.writeDoorSys(doorSys);
  {
    DoorRun first(dir.path(), clockAt(kFastClock));
    ASSERT_TRUE(load::playVisit(first, {}, cash));
  }
  struct stat st {};
  ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  OutsidersLock outsider(lockFile);
  EXPECT_FALSE(outsider.holds()) << "nobody holds sprizzle.lck";
  dir.writeDoorSys(doorSys);
  DoorRun run(dir.path(), clockAt(kFastClock));
  ASSERT_TRUE(load::playVisit(run, {}, cash));
  EXPECT_FALSE(run.caller().contains(kBusy));
  EXPECT_FALSE(dir.exists("GTWICK.ERR")) << visible(dir.read("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(LockFiles, LockAgainstOutsiders,
                         ::testing::Values(LockFileBefore{"madeByTheDoor", 0},
                                           LockFileBefore{"leftReadableByAll", 0644},
                                           LockFileBefore{"leftWritableByAll", 0666}),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory the sysop shares with a group (set-group-ID, group-writable), for nodes that run
// as several users: the lock file is the group's to open too, and still no one else's.
TEST(LockInASharedDirectory, isOpenToTheDirectorysGroupAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give the directory another group";
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  ASSERT_EQ(::chown(dir.path().c_str(), 0, 65534), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  dir.writeDoorSys(load::callerDoorSys("GROUP CALLER", 1));
  DoorRun run(dir.path(), clockAt(kFastClock));
  long cash = 0;
  ASSERT_TRUE(load::playVisit(run, {}, cash));
  struct stat st {};
  ASSERT_EQ(::stat(dir.pathOf("sprizzle.lck").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(st.st_gid, 65534u);
}

}  // namespace
}  // namespace e2e
