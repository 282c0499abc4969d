/*
 * Tests how the platform classes start an interactive shell and read environment variables,
 * against the real process environment. The fixture points SHELL at a throwaway script that leaves
 * a mark file when it runs. A test builds the shell over a fake console, asks for an interactive
 * run, then looks for the mark and at the console's suspend and resume counts.
 */
#include "platform/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/fake_platform.h"

namespace {

// A stand-in shell: a script that leaves a mark beside itself.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char name[] = "/tmp/sprizzle-shell-XXXXXX";
    dir_ = mkdtemp(name);
    script_ = dir_ / "shell";
    std::ofstream(script_) << "#!/bin/sh\ntouch \"$0.ran\"\n";
    chmod(script_.c_str(), 0755);
    const char* old = std::getenv("SHELL");
    // Copied, because the setenv below may invalidate what getenv returned.
    if (old != nullptr) oldShell_ = old;
    hadShell_ = old != nullptr;
    setenv("SHELL", script_.c_str(), 1);
  }
  void TearDown() override {
    // A SHELL that was unset is removed again, not left empty.
    if (hadShell_)
      setenv("SHELL", oldShell_.c_str(), 1);
    else
      unsetenv("SHELL");
    std::filesystem::remove_all(dir_);
  }
  bool ran() const { return std::filesystem::exists(script_.string() + ".ran"); }

  std::filesystem::path dir_, script_;
  std::string oldShell_;
  bool hadShell_ = false;
  testing_support::FakeConsole console;
};

TEST_F(ShellTest, shellRunsWithTheTerminalGivenBackMeanwhile) {
  platform::SystemShell shell(console, true, -1);
  shell.runInteractive();
  EXPECT_TRUE(ran());
  EXPECT_EQ(console.suspends, 1);
  EXPECT_EQ(console.resumes, 1);
}

TEST_F(ShellTest, noShellWithoutALocalTerminal) {
  console.isInteractive = false;
  platform::SystemShell shell(console, true, -1);
  shell.runInteractive();
  EXPECT_FALSE(ran());
  EXPECT_EQ(console.suspends, 0);
}

TEST_F(ShellTest, noShellTheSysopDidNotOffer) {
  platform::SystemShell shell(console, false, -1);
  EXPECT_FALSE(shell.offered());
  shell.runInteractive();
  EXPECT_FALSE(ran());
  EXPECT_EQ(console.suspends, 0);
}

TEST(SystemEnvironment, readsTheProcessEnvironment) {
  setenv("SPRIZZLE_TEST_VALUE", "c:\\bbs", 1);
  platform::SystemEnvironment environment;
  EXPECT_EQ(environment.get("SPRIZZLE_TEST_VALUE"), "c:\\bbs");
  unsetenv("SPRIZZLE_TEST_VALUE");
  EXPECT_EQ(environment.get("SPRIZZLE_TEST_VALUE"), std::nullopt);
}

}  // namespace
