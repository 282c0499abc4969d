#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "support/scratch_dir.h"

namespace {

using ScratchDir = testing_support::ScratchDirTest;

TEST_F(ScratchDir, namesAreFoundWhateverTheirCase) {
  platform::writeFileAtomic("SPRZL33G.BLT", "x");
  EXPECT_TRUE(platform::fileExists("sprzl33g.blt"));
  EXPECT_EQ(platform::readFile("Sprzl33g.Blt"), "x");
  // Rewriting under another spelling keeps the one file.
  platform::writeFileAtomic("sprzl33g.blt", "y");
  EXPECT_EQ(platform::readFile("SPRZL33G.BLT"), "y");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sprzl33g.blt"));
}

TEST_F(ScratchDir, backslashPathsResolveOneComponentAtATime) {
  std::filesystem::create_directory(dir_ / "Bbs");
  platform::writeFileAtomic("Bbs/door.sys", "d");
  EXPECT_EQ(platform::resolvePath("BBS\\DOOR.SYS"), "Bbs/door.sys");
  EXPECT_EQ(platform::readFile("bbs\\DOOR.SYS"), "d");
}

TEST_F(ScratchDir, missingFileIsAnIoErrorNamingIt) {
  try {
    platform::readFile("MAINT.DAT");
    FAIL();
  } catch (const platform::IoError& e) {
    EXPECT_EQ(e.errnoValue(), ENOENT);
    EXPECT_EQ(e.path(), "MAINT.DAT");
  }
  EXPECT_FALSE(platform::removeFile("nothing.here"));
}

TEST_F(ScratchDir, copyToADirectoryKeepsTheName) {
  std::filesystem::create_directory(dir_ / "bull");
  platform::writeFileAtomic("SPRZL33.BLT", "bulletin");
  platform::copyFile("sprzl33.blt", "bull");
  EXPECT_EQ(platform::readFile("bull/SPRZL33.BLT"), "bulletin");
  platform::copyFile("sprzl33.blt", "bull/other.txt");
  EXPECT_EQ(platform::readFile("bull/other.txt"), "bulletin");
}

TEST_F(ScratchDir, anAppendThatDoesNotFitWholeLeavesTheFileAsItWas) {
  platform::appendFile("sprzl.log", "FIRST LINE\r\n");
  // Room for five more bytes: the write takes them, then fails.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 12 + 5;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool failed = false;
  try {
    platform::appendFile("sprzl.log", "SECOND LINE\r\n");
  } catch (const platform::IoError& e) {
    failed = e.errnoValue() == EFBIG;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(platform::readFile("sprzl.log"), "FIRST LINE\r\n");
}

}  // namespace
