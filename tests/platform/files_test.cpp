/*
 * Runs the file layer on real files in a scratch directory, which is also the working directory,
 * so bare names and `dir_` paths meet. Most tests prepare a state, call `files`, then look at the
 * disk, often by direct system calls so that the name matching under test cannot hide a wrong
 * result. `files` can also be told to fail a chosen system call or to cut reads short, which
 * brings out error paths that a healthy disk never shows.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using ScratchDir = testing_support::ScratchDirTest;
using Call = testing_support::FakeFileSystem::Call;

// Every name in the directory, the lock file included.
std::vector<std::string> namesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted before tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  // `lstat` describes a link itself; `stat` would follow it, and the S_ISLNK and S_ISREG checks
  // below would tell nothing.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// A pid that no process has: a child that has already been reaped.
pid_t pidOfAGoneProcess() {
  const pid_t child = ::fork();
  // `_exit` leaves without running the exit handlers or flushing the output buffers copied from
  // the test process.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child remains as a zombie and its pid still counts as
  // existing.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(ScratchDir, namesAreFoundWhateverTheirCase) {
  files.writeFileAtomic("SPRZL33G.BLT", "x");
  EXPECT_TRUE(files.fileExists("sprzl33g.blt"));
  EXPECT_EQ(files.readFile("Sprzl33g.Blt"), "x");
  // Rewriting under another spelling keeps the one file.
  files.writeFileAtomic("sprzl33g.blt", "y");
  EXPECT_EQ(files.readFile("SPRZL33G.BLT"), "y");
  // Asks the disk directly, where case matters: had the second write created its own file, this
  // spelling would exist.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sprzl33g.blt"));
}

// The spelling asked for wins when it is there, even beside another or as a dangling link.
TEST_F(ScratchDir, theNameAsWrittenWinsOverOtherSpellings) {
  files.writeFileAtomic("DOOR.SYS", "upper");
  // Written around `files`, which would match the name to DOOR.SYS and overwrite that instead of
  // making a second file.
  std::ofstream(dir_ / "door.sys") << "lower";
  // The target does not exist, so a lookup that follows links would take Node.Cfg for missing.
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "Node.Cfg");
  std::filesystem::create_directory(dir_ / "NODE");
  EXPECT_EQ(files.resolvePath("DOOR.SYS"), "DOOR.SYS");
  EXPECT_EQ(files.resolvePath("door.sys"), "door.sys");
  EXPECT_EQ(files.readFile("door.sys"), "lower");
  EXPECT_EQ(files.resolvePath("Node.Cfg"), "Node.Cfg");
  // The directory takes its spelling from the disk, while the last part, which does not exist,
  // stays as asked. That lets a new file be created in a folder found under another case.
  EXPECT_EQ(files.resolvePath("node/x"), "NODE/x");
}

TEST_F(ScratchDir, backslashPathsResolveOneComponentAtATime) {
  std::filesystem::create_directory(dir_ / "Bbs");
  files.writeFileAtomic("Bbs/door.sys", "d");
  // BBS is matched to Bbs first, then DOOR.SYS to door.sys inside it, and the result is joined
  // with a forward slash.
  EXPECT_EQ(files.resolvePath("BBS\\DOOR.SYS"), "Bbs/door.sys");
  EXPECT_EQ(files.readFile("bbs\\DOOR.SYS"), "d");
}

TEST_F(ScratchDir, missingFileIsAnIoErrorNamingIt) {
  try {
    files.readFile("MAINT.DAT");
    FAIL();
  } catch (const platform::IoError& e) {
    EXPECT_EQ(e.errnoValue(), ENOENT);
    EXPECT_EQ(e.path(), "MAINT.DAT");
    EXPECT_FALSE(e.directoryMissing());
  }
  // Here the folder itself is absent, which `directoryMissing` tells apart from a missing file in
  // a folder that exists.
  try {
    files.readFile("NODE9\\DOOR.SYS");
    FAIL();
  } catch (const platform::IoError& e) {
    EXPECT_TRUE(e.directoryMissing());
  }
  EXPECT_FALSE(files.removeFile("nothing.here"));
}

TEST_F(ScratchDir, copyToADirectoryKeepsTheName) {
  std::filesystem::create_directory(dir_ / "bull");
  files.writeFileAtomic("SPRZL33.BLT", "bulletin");
  // An existing directory as target means "into it, under the source's name"; otherwise, as below,
  // the target is the new file's path.
  files.copyFile("sprzl33.blt", "bull");
  EXPECT_EQ(files.readFile("bull/SPRZL33.BLT"), "bulletin");
  files.copyFile("sprzl33.blt", "bull/other.txt");
  EXPECT_EQ(files.readFile("bull/other.txt"), "bulletin");
}

TEST_F(ScratchDir, folderOperationsOfTheLeagueListCreateAndMove) {
  files.makeDirectories("out/21-1-200");
  EXPECT_TRUE(files.directoryExists("out/21-1-200"));
  files.makeDirectories("out/21-1-200");  // already there: nothing to do
  // Created in reverse order, so the sorted list below cannot come from creation order. The
  // subfolder made above must not appear in it either.
  files.writeFileAtomic("out/b.lgp", "b");
  files.writeFileAtomic("out/a.lgp", "a");
  EXPECT_EQ(files.listFiles("out"), (std::vector<std::string>{"a.lgp", "b.lgp"}));
  files.moveFile("out/a.lgp", "out/21-1-200/a.lgp");
  EXPECT_EQ(files.listFiles("out/21-1-200"), std::vector<std::string>{"a.lgp"});
  EXPECT_EQ(files.readFile("out/21-1-200/a.lgp"), "a");
  // A busy flag is taken once; the second try finds it.
  EXPECT_TRUE(files.createExclusive("out/000100c8.bsy"));
  EXPECT_FALSE(files.createExclusive("out/000100c8.bsy"));
  EXPECT_EQ(files.currentDirectory(), std::filesystem::current_path().string());
  EXPECT_THROW(files.listFiles("missing"), platform::IoError);
}

TEST_F(ScratchDir, anAppendThatDoesNotFitWholeLeavesTheFileAsItWas) {
  files.appendFile("sprzl.log", "FIRST LINE\r\n");
  // Room for five more bytes: the write takes them, then fails.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The first line is 12 bytes, so the limit is 17. The second line has 13 bytes: five fit and the
  // rest fails, leaving a partial line that must be cut off again.
  small.rlim_cur = 12 + 5;
  // By default SIGXFSZ kills the process; ignored, it lets the write fail with EFBIG.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool failed = false;
  try {
    files.appendFile("sprzl.log", "SECOND LINE\r\n");
  } catch (const platform::IoError& e) {
    failed = e.errnoValue() == EFBIG;
  }
  // The limit holds for the whole process, so it is lifted before any check can report. Only the
  // soft limit was lowered, which is why it may be raised again without privileges.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(files.readFile("sprzl.log"), "FIRST LINE\r\n");
}

// One system call of a rewrite fails: the old file stays as it was, the error names the file,
// and no temporary is left beside it.
struct RewriteFault {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  Call call;
  // Which call of that kind fails, counted from 1. With 3, two writes have already gone into the
  // temporary when the error comes.
  int nth;
  int errnoValue;
};

class RewriteFaults : public ScratchDir, public ::testing::WithParamInterface<RewriteFault> {};

TEST_P(RewriteFaults, leaveTheOldFileWholeAndNoTemporary) {
  put("players.dat", std::string(200000, 'o'));
  const RewriteFault& fault = GetParam();
  files.fail(fault.call, fault.nth, fault.errnoValue);
  try {
    // The new content must be large enough to need three writes, or the third-write case would
    // never meet its fault.
    files.writeFileAtomic("PLAYERS.DAT", std::string(300000, 'n'));
    FAIL() << "the rewrite succeeded";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(e.errnoValue(), fault.errnoValue);
    // The error gives the name as the caller spelled it, not the lower-case one on disk.
    EXPECT_EQ(e.path(), "PLAYERS.DAT");
    EXPECT_NE(std::string(e.what()).find("PLAYERS.DAT"), std::string::npos) << e.what();
  }
  // Old and new content differ in both letter and length, so a truncated or mixed file cannot
  // pass.
  EXPECT_EQ(contents("players.dat"), std::string(200000, 'o'));
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"players.dat"});
}

// The cases follow the order of a rewrite: create, write, flush, rename. In the last one the
// temporary is already complete and must still be removed.
INSTANTIATE_TEST_SUITE_P(
    Files, RewriteFaults,
    ::testing::Values(RewriteFault{"CreatingTheTemporary", Call::kOpen, 1, EACCES},
                      RewriteFault{"FirstWriteDiskFull", Call::kWrite, 1, ENOSPC},
                      RewriteFault{"ThirdWriteDiskFull", Call::kWrite, 3, ENOSPC},
                      RewriteFault{"FlushToDisk", Call::kSync, 1, EIO},
                      RewriteFault{"Rename", Call::kRename, 1, EIO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchDir, aRewriteKeepsTheOldFilesModeAndANewFileIsNotWorldWritable) {
  put("DOOR.SYS", "old");
  ::chmod("DOOR.SYS", 0640);
  files.writeFileAtomic("DOOR.SYS", "new");
  EXPECT_EQ(modeOf("DOOR.SYS") & 07777, 0640u);
  ::chmod("DOOR.SYS", 0600);
  // A second mode shows that the first was copied from the old file and was not merely a default.
  files.writeFileAtomic("DOOR.SYS", "newer");
  EXPECT_EQ(modeOf("DOOR.SYS") & 07777, 0600u);
  files.writeFileAtomic("fresh.dat", "x");
  EXPECT_EQ(modeOf("fresh.dat") & 0022, 0u);
}

TEST_F(ScratchDir, aRewriteKeepsTheOwnerAndGroupWhereTheProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  put("players.dat", "old");
  // The numbers need not belong to real accounts; they only have to differ from the ids a new file
  // would get.
  ASSERT_EQ(::chown("players.dat", 4321, 8765), 0);
  files.writeFileAtomic("players.dat", "new");
  struct stat st {};
  ASSERT_EQ(::stat("players.dat", &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
}

TEST_F(ScratchDir, aLinkAtTheRewrittenNameIsReplacedNotFollowed) {
  put("elsewhere.txt", "not ours");
  std::filesystem::create_symlink("elsewhere.txt", dir_ / "spzhigh.dat");
  files.writeFileAtomic("spzhigh.dat", "score");
  EXPECT_TRUE(S_ISREG(modeOf("spzhigh.dat")));
  EXPECT_EQ(contents("spzhigh.dat"), "score");
  EXPECT_EQ(contents("elsewhere.txt"), "not ours");
}

TEST_F(ScratchDir, aDropFileLinkedIntoPlaceIsWrittenThroughWhenOneUserOwnsBoth) {
  std::filesystem::create_directory(dir_ / "bbs");
  put("bbs/node1.sys", "old");
  ::chmod("bbs/node1.sys", 0640);
  std::filesystem::create_symlink("bbs/node1.sys", dir_ / "DOOR.SYS");
  // Unlike `writeFileAtomic`, this keeps the link and replaces the file it points to.
  files.writeThroughLink("DOOR.SYS", "new");
  EXPECT_TRUE(S_ISLNK(modeOf("DOOR.SYS")));
  EXPECT_EQ(contents("bbs/node1.sys"), "new");
  EXPECT_EQ(modeOf("bbs/node1.sys") & 07777, 0640u);
  // The temporary went beside the target, and is gone.
  EXPECT_EQ(namesIn(dir_ / "bbs"), std::vector<std::string>{"node1.sys"});
}

TEST_F(ScratchDir, aDropFileLinkToAFileOfAnotherOwnerIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
  put("victim.txt", "someone else's");
  std::filesystem::create_symlink("victim.txt", dir_ / "DOOR.SYS");
  // `lchown` changes the link alone. The target keeps its owner, and that mismatch is what the
  // write must refuse.
  ASSERT_EQ(::lchown("DOOR.SYS", 4321, 4321), 0);
  try {
    files.writeThroughLink("DOOR.SYS", "caller's details");
    FAIL() << "written through a link of another owner";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(e.path(), "DOOR.SYS");
    EXPECT_NE(std::string(e.what()).find("another owner"), std::string::npos) << e.what();
  }
  EXPECT_EQ(contents("victim.txt"), "someone else's");
  EXPECT_TRUE(S_ISLNK(modeOf("DOOR.SYS")));
}

TEST_F(ScratchDir, aSpecialFileInAnInputsPlaceIsRefusedUnopenedWithItsName) {
  ASSERT_EQ(::mkfifo("DOOR.SYS", 0644), 0);
  ASSERT_EQ(::mkfifo("sprzl.log", 0644), 0);
  // A blocking open would wait here for ever for a writer or a reader.
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { files.readFile("door.sys"); }, [&] { files.readAt("DOOR.SYS", 0, 10); },
           [&] { files.appendFile("sprzl.log", "line\r\n"); }}) {
    try {
      attempt();
      FAIL() << "a FIFO was taken for a file";
    } catch (const platform::IoError& e) {
      EXPECT_NE(std::string(e.what()).find("not a regular file (a FIFO)"), std::string::npos)
          << e.what();
    }
  }
  // A character device is refused like a FIFO, also when named by an absolute path.
  EXPECT_THROW(files.readFile("/dev/null"), platform::IoError);
}

TEST_F(ScratchDir, aFileCutShortEndsTheRead) {
  put("users", "0123456789");
  // Acts as if the file had shrunk to 4 bytes during the read, although 10 are on disk. `readAt`
  // from offset 2 then finds only bytes 2 and 3, and returns those without an error.
  files.endReadsAfter(4);
  EXPECT_EQ(files.readFile("users"), "0123");
  EXPECT_EQ(files.readAt("users", 2, 5), "23");
}

TEST_F(ScratchDir, onlyTemporariesOfGoneWritersAreCleared) {
  const std::string gone = std::to_string(pidOfAGoneProcess());
  // The parent serves as a writer that is certainly running and is not this process.
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      "players.dat",                            // no temporary
      "players.dat.tmp." + alive + ".k3j9x0",   // its writer is still running
      "players.dat.tmp." + gone,                // not a name this program makes
      "players.dat.tmp." + gone + ".TOOLONG1",  // nor is this
      "notes.tmp.txt",                          // nor this
  };
  for (const std::string& name : kept) put(name, "x");
  put("players.dat.tmp." + gone + ".a1b2c3", "half");
  put("SPZHIGH.DAT.tmp." + gone + ".zz9zz9", "half");
  // Only the two names with a gone pid and a six-character ending count; a wider match would
  // delete files that are not this program's.
  EXPECT_EQ(files.removeStaleTemporaries("."), 2);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir_), expected);
}

}  // namespace
