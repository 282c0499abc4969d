// sprizzle-setup as a sysop runs it from the source tree: the door directory it makes is one
// a visit plays in, it leaves an existing door alone unless told, and it gives every node a
// configuration file of its own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/dropfile_fixtures.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using drop::crlfLines;

constexpr const char* kClock = "@1994-07-04 14:03:22";

fs::path treeScreens() { return fs::path(SPRIZZLE_SCREENS_DIR); }
fs::path setupScript() { return treeScreens().parent_path() / "packaging" / "sprizzle-setup"; }

// One word for sh, whatever it holds.
std::string shellWord(std::string_view word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct SetupResult {
  int status = -1;
  std::string output;
};

// The setup with its RESET on the clock the door runs below will have.
SetupResult runSetup(const std::string& screens, const std::vector<std::string>& arguments) {
  // The environment of the door runs: their clock and time zone, and the sanitizers' runtime
  // content with a library preloaded before it.
  std::string command =
      "TZ=UTC ASAN_OPTIONS=verify_asan_link_order=0:\"$ASAN_OPTIONS\" LD_PRELOAD=" +
      shellWord(kFaketimeLibrary) + " FAKETIME=" + shellWord(kClock) + " sh " +
      shellWord(setupScript().string()) + " --screens " + shellWord(screens) + " --sprizzle " +
      shellWord(SPRIZZLE_PRELOADABLE_BINARY);
  for (const auto& argument : arguments) command += " " + shellWord(argument);
  command += " 2>&1 </dev/null";
  SetupResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool holdsScreenFiles(const fs::path& directory) {
  if (!fs::is_directory(directory)) return false;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().extension() == ".dat") return true;
  return false;
}

// The tree's screen files, or while it has none a stand-in (the door shows "File not found!"
// for the screens it misses, as in the other end-to-end tests).
class Screens {
 public:
  Screens() {
    if (holdsScreenFiles(treeScreens())) {
      path_ = treeScreens().string();
    } else {
      standIn_.write("spz1.dat", "\x1b[1;1HSprizzle\x1b[0m\r\n");
      path_ = standIn_.path();
    }
  }
  const std::string& path() const { return path_; }

 private:
  DoorDir standIn_{DoorDir::Contents::kEmpty};
  std::string path_;
};

std::string firstLine(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

TEST(Setup, makesADoorDirectoryThatAVisitPlaysIn) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  SetupResult setup = runSetup(screens.path(), {"--bbs-name", kBbsName, dir.path()});
  ASSERT_EQ(setup.status, 0) << setup.output;
  EXPECT_NE(
      setup.output.find("cd " + dir.path() + " && " + std::string(SPRIZZLE_PRELOADABLE_BINARY) +
                        " " + dir.pathOf("sprizzle.cfg")),
      std::string::npos)
      << setup.output;
  EXPECT_EQ(dir.read("sprizzle.cfg"),
            dir.pathOf("DOOR.SYS") + "\r\n" + kBbsName + "\r\nnot used\r\nnot used\r\n");
  EXPECT_EQ(dir.read("sysop.cfg").substr(0, dir.read("sysop.cfg").find("\r\n\r\n#")),
            dir.pathOf("bulletins") + "\r\n" + dir.pathOf("bulletins") + "\r\n5\r\n3");
  EXPECT_EQ(dir.read("maint.dat"), maintDat("07-04-1994", 7));
  EXPECT_TRUE(dir.exists("spz1.dat"));

  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.arguments = {dir.pathOf("sprizzle.cfg")};
  options.faketime = kClock;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::playAndQuit(run.callerSeat(), "3"));
  ASSERT_TRUE(visit::farewell(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_EQ(dir.listing("bulletins"), (std::vector<std::string>{"SPRZL33.BLT", "SPRZL33G.BLT"}));
}

TEST(Setup, leavesAnExistingDoorAloneUnlessForced) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  ASSERT_EQ(runSetup(screens.path(), {dir.path()}).status, 0);
  const std::string played =
      playersDat({{"JOHN DOE", "07-04-1994", 0}, {"JOHN SMITH", "07-04-1994", 1}});
  dir.write("players.dat", played);

  SetupResult again = runSetup(screens.path(), {dir.path()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("already holds game files"), std::string::npos) << again.output;
  EXPECT_EQ(dir.read("players.dat"), played);

  SetupResult forced = runSetup(screens.path(), {"--force", dir.path()});
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", "07-04-1994", 0}}));
}

TEST(Setup, givesEveryNodeItsOwnDropFile) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  SetupResult setup =
      runSetup(screens.path(), {"--nodes", "3", dir.path(), dir.pathOf("DORINFOx.DEF")});
  ASSERT_EQ(setup.status, 0) << setup.output;
  for (int node = 1; node <= 3; ++node) {
    const std::string name = "sprizzle" + std::to_string(node) + ".cfg";
    EXPECT_EQ(firstLine(dir.read(name)), dir.pathOf("DORINFO" + std::to_string(node) + ".DEF"));
  }
  EXPECT_FALSE(dir.exists("sprizzle.cfg"));
  EXPECT_FALSE(dir.exists("sprizzle4.cfg"));

  // {N} anywhere: a directory of its own for each node, and the number in the name too.
  DoorDir named(DoorDir::Contents::kEmpty);
  SetupResult everywhere = runSetup(
      screens.path(), {"--nodes", "2", named.path(), named.pathOf("drop/node{N}/DORINFO{N}.DEF")});
  ASSERT_EQ(everywhere.status, 0) << everywhere.output;
  EXPECT_EQ(firstLine(named.read("sprizzle2.cfg")), named.pathOf("drop/node2/DORINFO2.DEF"));
  EXPECT_NE(everywhere.output.find("drop file          DORINFOx.DEF, written by the BBS to " +
                                   named.pathOf("drop/node2/DORINFO2.DEF")),
            std::string::npos)
      << everywhere.output;

  // An x after DORINFO is the node digit also where {N} names the node's directory.
  DoorDir both(DoorDir::Contents::kEmpty);
  SetupResult x =
      runSetup(screens.path(), {"--nodes", "2", both.path(), both.pathOf("node{N}/DORINFOx.DEF")});
  ASSERT_EQ(x.status, 0) << x.output;
  EXPECT_EQ(firstLine(both.read("sprizzle2.cfg")), both.pathOf("node2/DORINFO2.DEF"));
  EXPECT_NE(x.output.find("written by the BBS to " + both.pathOf("node2/DORINFO2.DEF")),
            std::string::npos)
      << x.output;

  DoorDir other(DoorDir::Contents::kEmpty);
  SetupResult unnumbered =
      runSetup(screens.path(), {"--nodes", "2", other.path(), other.pathOf("DOOR.SYS")});
  EXPECT_EQ(unnumbered.status, 1);
  EXPECT_NE(unnumbered.output.find("{N}"), std::string::npos) << unnumbered.output;
}

// The entry offered first, as printed with the BBS's path in place of DROPFILE, plays node 5's
// caller, for whom no configuration file was made.
TEST(Setup, offersOneEntryForEveryNodeThatPlaysTheDropFileItIsGiven) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  SetupResult setup = runSetup(screens.path(), {dir.path(), dir.pathOf("drop/node1/DOOR32.SYS")});
  ASSERT_EQ(setup.status, 0) << setup.output;
  const std::string entry = "  command line       cd " + dir.path() + " && " +
                            std::string(SPRIZZLE_PRELOADABLE_BINARY) + " " +
                            dir.pathOf("sprizzle.cfg") + " DROPFILE\n";
  ASSERT_NE(setup.output.find(entry), std::string::npos) << setup.output;
  EXPECT_LT(setup.output.find(entry), setup.output.find("cannot put the drop file's path"))
      << setup.output;
  // The BBSes' own names for the I/O methods, and the program the wrappers must be told of.
  for (const char* text :
       {"I/O Method \"Standard\" with BBS Drop File Type DOOR.SYS", "I/O Method \"Socket\"",
        "bbs-socket-wrapper.sh %H %# %f\n", "\"{dropFilePath}\" ]", "stdio = false"})
    EXPECT_NE(setup.output.find(text), std::string::npos) << text << "\n" << setup.output;
  EXPECT_EQ(setup.output.find("FOSSIL"), std::string::npos) << setup.output;
  EXPECT_NE(
      setup.output.find("set sprizzle=" + std::string(SPRIZZLE_PRELOADABLE_BINARY) + " in each"),
      std::string::npos)
      << setup.output;

  fs::create_directories(dir.pathOf("drop/node5"));
  dir.write("drop/node5/DOOR32.SYS", crlfLines({"2", "-1", "38400", "TEST BBS", "17", "JANE PUBLIC",
                                                "NODE FIVE", "110", "55", "1", "5"}));
  DoorOptions options;
  options.line = CallerLine::kStdio;
  options.arguments = {dir.pathOf("sprizzle.cfg"), dir.pathOf("drop/node5/DOOR32.SYS")};
  options.faketime = kClock;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::playAndQuit(run.callerSeat(), "3"));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_NE(dir.read("players.dat").find("\"NODE FIVE\",\"07-04-1994\",1"), std::string::npos)
      << dir.read("players.dat");
}

TEST(Setup, refusesADoorDirectoryTheCommandLineWouldMisread) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  SetupResult setup = runSetup(screens.path(), {dir.pathOf("with blank")});
  EXPECT_EQ(setup.status, 1);
  EXPECT_NE(setup.output.find("must not contain blanks"), std::string::npos) << setup.output;
  EXPECT_FALSE(fs::exists(dir.pathOf("with blank")));
}

// The letters LOCAL in the path are just a path: the caller's visit is the caller's.
TEST(Setup, doorDirectoryUnderUsrLocalPlaysTheCallersVisit) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  const std::string door = dir.pathOf("usr/Local/door");
  SetupResult setup = runSetup(screens.path(), {door});
  ASSERT_EQ(setup.status, 0) << setup.output;
  DoorSys doorSys = DoorSys::typical();
  {
    std::ofstream out(door + "/DOOR.SYS", std::ios::binary);
    out << doorSys.bytes();
  }
  DoorOptions options;
  options.arguments = {door + "/sprizzle.cfg"};
  options.faketime = kClock;
  DoorRun run(door, options);
  ASSERT_TRUE(visit::playAndQuit(run.callerSeat(), "3"));
  ASSERT_TRUE(run.expectExit(0));
  std::ifstream in(door + "/DOOR.SYS", std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, doorSys.rewrittenWith(60).bytes());
}

TEST(Setup, offersDoor32SysWithoutACom1AndTheShortSocketCommandLine) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  SetupResult setup =
      runSetup(screens.path(), {"--nodes", "2", dir.path(), dir.pathOf("node{N}/DOOR32.SYS")});
  ASSERT_EQ(setup.status, 0) << setup.output;
  EXPECT_EQ(firstLine(dir.read("sprizzle1.cfg")), dir.pathOf("node1/DOOR32.SYS"));
  EXPECT_NE(setup.output.find("  command line       cd " + dir.path() + " && " +
                              std::string(SPRIZZLE_PRELOADABLE_BINARY) + " " +
                              dir.pathOf("sprizzle1.cfg") + "\n"),
            std::string::npos)
      << setup.output;
  EXPECT_NE(setup.output.find("lines 1 and 2 of DOOR32.SYS name the line itself"),
            std::string::npos)
      << setup.output;
  // Every line the door can be given, telnet:N among them.
  for (const char* line : {"COM1=stdio", "COM1=/dev/ttyS0", "COM1=fd:3", "COM1=telnet:3"})
    EXPECT_NE(setup.output.find(line), std::string::npos) << line << "\n" << setup.output;
  // The socket door's form, short enough for a BBS that cuts command lines at 100.
  const std::string socketForm =
      "  command line       " + dir.path() + "/bbs-socket-wrapper.sh %H %#\n";
  EXPECT_NE(setup.output.find(socketForm), std::string::npos) << setup.output;
}

// The names in a directory, and where each symbolic link points: what a refused setup must
// leave as it found it.
std::vector<std::string> entriesOf(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) name += " -> " + fs::read_symlink(entry.path()).string();
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What another user of a shared directory may have put at a name the setup writes.
enum class Plant { kLinkToFile, kLinkToDirectory, kFileOfAnotherUser };

struct Planted {
  const char* name;
  const char* entry;
  Plant plant;
  bool force;
  bool directoryOfAnotherUser;  // the door directory someone else made
  const char* said;
};

void PrintTo(const Planted& value, std::ostream* out) { *out << value.name; }

class PlantedInTheDoorDirectory : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedInTheDoorDirectory, isRefusedAndNothingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const Planted& p = GetParam();
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  DoorDir outside(DoorDir::Contents::kEmpty);
  outside.write(".bashrc", "alias ls='ls -F'\n");
  const std::string at = dir.pathOf(p.entry);
  switch (p.plant) {
    case Plant::kLinkToFile:
      fs::create_symlink(outside.pathOf(".bashrc"), at);
      break;
    case Plant::kLinkToDirectory:
      fs::create_symlink(outside.path(), at);
      break;
    case Plant::kFileOfAnotherUser:
      dir.write(p.entry, "theirs\r\n");
      ASSERT_EQ(::chown(at.c_str(), 4321, 4321), 0);
      break;
  }
  if (p.directoryOfAnotherUser) {
    ASSERT_EQ(::chown(dir.path().c_str(), 4321, 4321), 0);
  }
  const auto before = entriesOf(dir.path());

  std::vector<std::string> arguments{"--bbs-name", "Planted BBS", dir.path()};
  if (p.force) arguments.insert(arguments.begin(), "--force");
  SetupResult setup = runSetup(screens.path(), arguments);
  EXPECT_EQ(setup.status, 1) << setup.output;
  EXPECT_NE(setup.output.find(at + " " + p.said), std::string::npos) << setup.output;
  EXPECT_NE(setup.output.find("nothing was written"), std::string::npos) << setup.output;
  EXPECT_EQ(entriesOf(dir.path()), before);
  EXPECT_EQ(entriesOf(outside.path()), std::vector<std::string>{".bashrc"});
  EXPECT_EQ(outside.read(".bashrc"), "alias ls='ls -F'\n");
  if (p.plant == Plant::kFileOfAnotherUser) {
    EXPECT_EQ(dir.read(p.entry), "theirs\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedInTheDoorDirectory,
    ::testing::Values(
        Planted{"sysopConfigLink", "sysop.cfg", Plant::kLinkToFile, true, false,
                "is a symbolic link"},
        Planted{"doorConfigLink", "sprizzle.cfg", Plant::kLinkToFile, true, false,
                "is a symbolic link"},
        // Only a screen file there, which is no game file: no --force is needed to write it.
        Planted{"screenLinkInADirectorySomeoneElseMade", "spz1.dat", Plant::kLinkToFile, false,
                true, "is a symbolic link"},
        Planted{"screenLinkUnderAnotherCase", "SPZ2.DAT", Plant::kLinkToFile, false, false,
                "is a symbolic link"},
        Planted{"bulletinDirectoryLink", "bulletins", Plant::kLinkToDirectory, false, false,
                "is a symbolic link"},
        Planted{"sysopConfigOfAnotherUser", "sysop.cfg", Plant::kFileOfAnotherUser, true, false,
                "belongs to another user (uid 4321)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ControlOption {
  const char* name;
  std::vector<std::string> arguments;  // the door directory follows
};

void PrintTo(const ControlOption& value, std::ostream* out) { *out << value.name; }

class ControlCharactersInAnOption : public ::testing::TestWithParam<ControlOption> {};

TEST_P(ControlCharactersInAnOption, areRefusedBeforeAnythingIsMade) {
  Screens screens;
  DoorDir parent(DoorDir::Contents::kEmpty);
  const std::string door = parent.pathOf("door");
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.insert(arguments.end() - 1, door);
  if (arguments.back().empty()) arguments.pop_back();
  SetupResult setup = runSetup(screens.path(), arguments);
  EXPECT_EQ(setup.status, 1) << setup.output;
  EXPECT_NE(setup.output.find("must not contain control characters"), std::string::npos)
      << setup.output;
  EXPECT_FALSE(fs::exists(door));
}

INSTANTIATE_TEST_SUITE_P(
    Options, ControlCharactersInAnOption,
    // Each list ends with the drop-file path, or "" for none; the door directory goes before it.
    ::testing::Values(
        ControlOption{"bbsNameClearingTheScreen", {"--bbs-name", "Evil\x1b[2J BBS", ""}},
        ControlOption{"bbsNameWithABell", {"--bbs-name", "Bell\x07 BBS", ""}},
        ControlOption{"bbsNameWithATab", {"--bbs-name", "Tab\tBBS", ""}},
        ControlOption{"colourBulletinWithADelete", {"--color-bulletin", "/tmp/b\x7f", ""}},
        ControlOption{"plainBulletinOnTwoLines", {"--plain-bulletin", "/tmp/a\nsysop", ""}},
        ControlOption{"lineWithAnEscape", {"--line", "/dev/ttyS0\x1b[m", ""}},
        ControlOption{"dropFilePathWithAnEscape", {"/tmp/\x1b]0;x\x07/DOOR.SYS"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A forced setup replaces each file by a rename: a second name of the old sysop.cfg and
// sprizzle.cfg keeps the old content, and no temporary is left behind.
TEST(Setup, replacesItsFilesByARenameAndLeavesNoTemporary) {
  Screens screens;
  DoorDir dir(DoorDir::Contents::kEmpty);
  ASSERT_EQ(runSetup(screens.path(), {"--bbs-name", "Old BBS", dir.path()}).status, 0);
  DoorDir keep(DoorDir::Contents::kEmpty);
  const std::string oldCfg = dir.read("sprizzle.cfg");
  const std::string oldSysop = dir.read("sysop.cfg");
  fs::create_hard_link(dir.pathOf("sprizzle.cfg"), keep.pathOf("sprizzle.cfg"));
  fs::create_hard_link(dir.pathOf("sysop.cfg"), keep.pathOf("sysop.cfg"));

  SetupResult forced =
      runSetup(screens.path(), {"--force", "--bbs-name", "New BBS", "--days", "7", dir.path()});
  ASSERT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(dir.read("sprizzle.cfg"),
            dir.pathOf("DOOR.SYS") + "\r\nNew BBS\r\nnot used\r\nnot used\r\n");
  EXPECT_NE(dir.read("sysop.cfg").find("\r\n7\r\n"), std::string::npos);
  EXPECT_EQ(keep.read("sprizzle.cfg"), oldCfg);
  EXPECT_EQ(keep.read("sysop.cfg"), oldSysop);
  for (const std::string& name : entriesOf(dir.path())) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
}  // namespace e2e
