#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

#include "platform/descriptors.h"

namespace {

using testing_support::readFor;

tcflag_t localFlags(int fd) {
  termios mode{};
  tcgetattr(fd, &mode);
  return mode.c_lflag;
}

constexpr tcflag_t kCooked = ICANON | ECHO | ISIG;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.slave, 0);
    termios mode{};
    tcgetattr(pty.slave, &mode);
    mode.c_lflag |= kCooked;
    tcsetattr(pty.slave, TCSANOW, &mode);
  }
  testing_support::PtyPair pty;
  // The screen side goes to a pipe, where its bytes can be read exactly.
  testing_support::Pipe screen;
};

TEST_F(TerminalTest, rawModeTurnsOffEchoLinesAndKeySignalsAndRestoreBringsThemBack) {
  platform::Terminal terminal(pty.slave, screen.writeEnd, false);
  ASSERT_TRUE(terminal.inputIsTerminal());
  EXPECT_FALSE(terminal.outputIsTerminal());
  terminal.enterRawMode();
  // A second call must not save raw mode as the mode to go back to.
  terminal.enterRawMode();
  EXPECT_TRUE(terminal.rawMode());
  EXPECT_EQ(localFlags(pty.slave) & kCooked, 0u);
  terminal.restore();
  EXPECT_EQ(localFlags(pty.slave) & kCooked, kCooked);
  terminal.restore();
  EXPECT_EQ(localFlags(pty.slave) & kCooked, kCooked);
  EXPECT_EQ(readFor(screen.readEnd, 0, 20), "");
}

TEST_F(TerminalTest, destructorRestoresTheSavedMode) {
  {
    platform::Terminal terminal(pty.slave, screen.writeEnd, false);
    terminal.enterRawMode();
  }
  EXPECT_EQ(localFlags(pty.slave) & kCooked, kCooked);
}

TEST_F(TerminalTest, noRawModeWhereInputIsNoTerminal) {
  platform::Terminal terminal(screen.readEnd, screen.writeEnd, false);
  terminal.enterRawMode();
  EXPECT_FALSE(terminal.rawMode());
}

TEST_F(TerminalTest, restoreShowsTheCursorAndResetsTheWindowTheConsoleChanged) {
  platform::Terminal terminal(pty.slave, screen.writeEnd, false);
  terminal.noteWindowSet();
  terminal.noteCursorHidden(true);
  terminal.restore();
  const std::string sent = readFor(screen.readEnd, 0, 50);
  EXPECT_NE(sent.find("\x1b[r"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
  // Once put back, there is nothing more to put back.
  terminal.restore();
  EXPECT_EQ(readFor(screen.readEnd, 0, 20), "");
}

TEST_F(TerminalTest, cursorShownAgainNeedsNoRestoring) {
  platform::Terminal terminal(pty.slave, screen.writeEnd, false);
  terminal.noteCursorHidden(true);
  terminal.noteCursorHidden(false);
  terminal.restore();
  EXPECT_EQ(readFor(screen.readEnd, 0, 20), "");
}

// In a child process, whose end the parent watches.
template <typename Body>
int inChild(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(TerminalTest, interruptSignalRestoresTheTerminalAndStillEndsTheProgram) {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  // A program started with the signal ignored keeps it ignored, and then nothing is to see.
  if (current.sa_handler == SIG_IGN) GTEST_SKIP() << "SIGINT is ignored in this test run";
  const int status = inChild([&] {
    platform::Terminal terminal(pty.slave, screen.writeEnd, false);
    terminal.enterRawMode();
    terminal.noteCursorHidden(true);
    ::raise(SIGINT);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(localFlags(pty.slave) & kCooked, kCooked);
  EXPECT_NE(readFor(screen.readEnd, 0, 50).find("\x1b[?25h"), std::string::npos);
}

TEST_F(TerminalTest, exitWithoutUnwindingRestoresTheTerminal) {
  const int status = inChild([&] {
    // Never destroyed: only the exit hook can put the mode back.
    auto* terminal = new platform::Terminal(pty.slave, screen.writeEnd, false);
    terminal->enterRawMode();
    std::exit(3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(localFlags(pty.slave) & kCooked, kCooked);
}

}  // namespace
