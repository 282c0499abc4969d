// What stands in place of a file cannot steer the door: a link planted at a name the door once
// used for its temporaries is not followed, a rewrite keeps the file's mode, a FIFO or another
// special file in an input's place is refused at once by name, and a DOOR.SYS the BBS linked
// into place is written through the link only when one user owns both link and file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/league_net.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"
#include "support/case_names.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A pid no process has: a child already reaped.
pid_t goneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

class FileSafety : public TypicalDoorTest {};

TEST_F(FileSafety, aPlayRewritesEachFileWithItsModeAndFollowsNoLinkAtAnOldTemporaryName) {
  const std::vector<std::string> rewritten = {"DOOR.SYS", "players.dat", "spzhigh.dat",
                                              "spzhighc.dat"};
  for (const std::string& name : rewritten) ::chmod(dir.pathOf(name).c_str(), 0640);
  dir.write("victim.txt", "not the door's");
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // Links where the door once put its temporaries, named with its pid, before the play's end
  // rewrites these files.
  const std::string pid = std::to_string(run.pid());
  for (const char* name : {"DOOR.SYS", "spzhigh.dat", "spzhighc.dat", "SPRZL33.BUL", "SPRZL33.BLT",
                           "SPRZL33G.BLT", "temp.dat"})
    fs::create_symlink(dir.pathOf("victim.txt"), dir.pathOf(std::string(name) + ".tmp." + pid));
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_EQ(dir.read("victim.txt"), "not the door's");
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("JOHN SMITH", "1", "07-04-1994"));
  for (const std::string& name : rewritten) {
    const struct stat st = statOf(dir.pathOf(name));
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
  }
}

TEST_F(FileSafety, theNextVisitClearsTheTemporariesOfAKilledWriterAndNoOthers) {
  const std::string gone = std::to_string(goneProcess());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> leftovers = {"players.dat.tmp." + gone + ".q7w2e9",
                                              "spzhigh.dat.tmp." + gone + ".0a0a0a"};
  const std::vector<std::string> others = {"players.dat.tmp." + alive + ".q7w2e9",
                                           "players.dat.tmp." + gone, "notes.tmp.txt"};
  for (const auto& name : leftovers) dir.write(name, "half a file");
  for (const auto& name : others) dir.write(name, "someone's");
  DoorRun run(dir.path());
  ASSERT_TRUE(visit::untilPlayStarts(run.callerSeat()));
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir.pathOf(name))) << name;
  for (const auto& name : others) EXPECT_EQ(dir.read(name), "someone's") << name;
}

struct SpecialFile {
  const char* name;
  const char* file;  // replaced by a FIFO
  int status;
  const char* why;  // what the console says of it
};

class SpecialFiles : public FileSafety, public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(SpecialFiles, aFifoInAFilesPlaceEndsTheDoorAtOnceNamingIt) {
  const SpecialFile& special = GetParam();
  dir.remove(special.file);
  ASSERT_EQ(::mkfifo(dir.pathOf(special.file).c_str(), 0644), 0);
  DoorRun run(dir.path());
  ASSERT_TRUE(run.expectExit(special.status)) << run.console().dump();
  EXPECT_TRUE(run.console().contains(special.file)) << run.console().dump();
  EXPECT_TRUE(run.console().contains(special.why)) << run.console().dump();
  EXPECT_TRUE(S_ISFIFO(statOf(dir.pathOf(special.file)).st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialFiles,
    ::testing::Values(SpecialFile{"dropFile", "DOOR.SYS", 1, "Device unavailable"},
                      SpecialFile{"sysopConfig", "sysop.cfg", 2, "not a regular file"},
                      SpecialFile{"maintenance", "maint.dat", 2, "not a regular file"},
                      SpecialFile{"players", "players.dat", 2, "not a regular file"}),
    testing_support::namedBy([](const SpecialFile& s) { return s.name; }));

// The BBS keeps each node's DOOR.SYS in a directory of its own and links it into place.
class LinkedDoorSys : public FileSafety {
 protected:
  LinkedDoorSys() {
    fs::create_directory(dir.pathOf("node1"));
    dir.write("node1/DOOR.SYS", doorSys.bytes());
    ::chmod(dir.pathOf("node1/DOOR.SYS").c_str(), 0640);
    dir.remove("DOOR.SYS");
    fs::create_symlink("node1/DOOR.SYS", dir.pathOf("DOOR.SYS"));
  }
};

TEST_F(LinkedDoorSys, isWrittenThroughTheLinkWhenOneUserOwnsBoth) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_TRUE(S_ISLNK(statOf(dir.pathOf("DOOR.SYS")).st_mode));
  EXPECT_EQ(dir.read("node1/DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_EQ(statOf(dir.pathOf("node1/DOOR.SYS")).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.listing("node1"), std::vector<std::string>{"DOOR.SYS"});
}

TEST_F(LinkedDoorSys, isNotWrittenWhenTheLinkBelongsToAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
  ASSERT_EQ(::lchown(dir.pathOf("DOOR.SYS").c_str(), 4321, 4321), 0);
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(1)) << run.console().dump();

  EXPECT_TRUE(run.console().contains("DOOR.SYS")) << run.console().dump();
  EXPECT_TRUE(run.console().contains("Permission denied")) << run.console().dump();
  EXPECT_TRUE(S_ISLNK(statOf(dir.pathOf("DOOR.SYS")).st_mode));
  EXPECT_EQ(dir.read("node1/DOOR.SYS"), doorSys.bytes());
  EXPECT_EQ(dir.listing("node1"), std::vector<std::string>{"DOOR.SYS"});
}

// What may stand at a log's name: a link to a file elsewhere (a user's .bashrc), a link to
// nothing yet, a second name of a file elsewhere, or a file of another user.
enum class Planted { kLink, kDanglingLink, kHardLink, kOtherOwner };

struct PlantedLog {
  const char* name;
  const char* log;
  Planted planted;
  int status;  // sprzl.log stops the visit; GTWICK.ERR, being the report, is passed over
};

void PrintTo(const PlantedLog& value, std::ostream* out) { *out << value.name; }

class PlantedLogs : public FileSafety, public ::testing::WithParamInterface<PlantedLog> {
 protected:
  // Plants the log; the file its lines must not reach.
  std::string plant(const PlantedLog& p) {
    const std::string target = outside.pathOf(".bashrc");
    const std::string at = dir.pathOf(p.log);
    const std::string before = "alias ls='ls -F'\n";
    if (p.planted != Planted::kDanglingLink) outside.write(".bashrc", before);
    switch (p.planted) {
      case Planted::kLink:
      case Planted::kDanglingLink:
        fs::create_symlink(target, at);
        break;
      case Planted::kHardLink:
        fs::create_hard_link(target, at);
        break;
      case Planted::kOtherOwner:
        dir.write(p.log, before);
        EXPECT_EQ(::chown(at.c_str(), 4321, 4321), 0);
        return at;
    }
    return target;
  }

  DoorDir outside{DoorDir::Contents::kEmpty};
};

TEST_P(PlantedLogs, takeNoLineAndTheSysopIsToldWhichFile) {
  const PlantedLog& p = GetParam();
  if (p.planted == Planted::kOtherOwner && ::geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another user";
  // A handle that a shell would run, were the line ever to reach one.
  dir.writeDoorSys(doorSys.set(10, "$(id>PWNED)#"));
  // A damaged top-ten list: its repair is reported in GTWICK.ERR at the end of the play.
  dir.write("SPRZL33.BUL", "SPRZL33.BLT\r\n");
  const std::string untouched = plant(p);
  const bool existed = fs::exists(untouched);
  const std::string before = existed ? league::readFile(untouched) : "";

  DoorRun run(dir.path());
  if (p.status == 0) {
    ASSERT_TRUE(visit::playAndQuit(run.callerSeat()));
    ASSERT_TRUE(run.expectExit(0));
  } else {
    ASSERT_TRUE(run.expectExit(p.status));
    EXPECT_TRUE(run.console().contains(std::string("sprizzle: ") + p.log + ": cannot be written"))
        << run.console().dump();
  }
  EXPECT_EQ(fs::exists(untouched), existed) << untouched;
  if (existed) {
    EXPECT_EQ(league::readFile(untouched), before);
  }
  if (p.planted == Planted::kLink || p.planted == Planted::kDanglingLink) {
    EXPECT_TRUE(fs::is_symlink(dir.pathOf(p.log))) << "the link was replaced";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PlantedLogs,
    ::testing::Values(PlantedLog{"visitLogLink", "sprzl.log", Planted::kLink, 2},
                      PlantedLog{"visitLogDanglingLink", "sprzl.log", Planted::kDanglingLink, 2},
                      PlantedLog{"visitLogHardLink", "sprzl.log", Planted::kHardLink, 2},
                      PlantedLog{"visitLogOfAnotherUser", "sprzl.log", Planted::kOtherOwner, 2},
                      PlantedLog{"errorLogLink", "GTWICK.ERR", Planted::kLink, 0},
                      PlantedLog{"errorLogDanglingLink", "GTWICK.ERR", Planted::kDanglingLink, 0},
                      PlantedLog{"errorLogOfAnotherUser", "GTWICK.ERR", Planted::kOtherOwner, 0}),
    testing_support::namedBy([](const PlantedLog& p) { return p.name; }));

// The league tool appends through the same routine: a link at league.log ends the import with
// the file named, and its target keeps what it held.
TEST(PlantedLeagueLog, isNotFollowedByTheImport) {
  char root[] = "/tmp/sprizzle-league-log-XXXXXX";
  ASSERT_NE(::mkdtemp(root), nullptr);
  {
    league::Bbs bbs(root, 'a', "21:1/100", "Harbour Lights BBS");
    bbs.setPort(league::freeLoopbackPort());
    bbs.configure({{"bbs-a.example", bbs.port()}},
                  {{league::guideExampleKey(bbs.name()), league::makeKey(bbs.door().path())}});
    bbs.door().writeGameFiles("07-04-1994", 7);
    const std::string target = std::string(root) + "/.bashrc";
    league::writeFile(target, "alias ls='ls -F'\n");
    bbs.door().remove("league.log");
    fs::create_symlink(target, bbs.door().pathOf("league.log"));
    const league::LeagueResult result = bbs.league("import", "@1994-07-04 15:00:00");
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_NE(result.errors.find("league.log"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("symbolic link"), std::string::npos) << result.errors;
    EXPECT_EQ(league::readFile(target), "alias ls='ls -F'\n");
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace e2e
