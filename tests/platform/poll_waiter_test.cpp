#include "platform/poll_waiter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "platform/descriptors.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "support/fake_platform.h"

namespace {

using testing_support::nowMs;
using testing_support::writeAllTo;

// Loose bounds: a wake-up "at once" is anything well under the timeout, a full sleep is at
// least the timeout less a little for clock granularity.
constexpr int64_t kPromptly = 1000;

class PollWaiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.slave, 0);
    environment.values["COM1"] = pty.path;
    line.open(1, 0, 8, 0, 0, 2);
    ASSERT_TRUE(line.isOpen());
  }

  int64_t timedWait(int timeoutMs) {
    const int64_t start = nowMs();
    waiter.waitForInput(timeoutMs);
    return nowMs() - start;
  }

  testing_support::PtyPair pty;
  testing_support::Pipe stdinPipe, stdoutPipe;
  platform::Terminal terminal{stdinPipe.readEnd, stdoutPipe.writeEnd, false};
  testing_support::FakeEnvironment environment;
  platform::SerialLine line{environment, terminal};
  testing_support::FakeConsole console;
  platform::SystemClock clock;
  platform::PollWaiter waiter{line, console, clock};
};

TEST_F(PollWaiterTest, wakesSoonAfterAByteArrives) {
  std::thread caller([this] {
    ::poll(nullptr, 0, 30);
    writeAllTo(pty.master, "k");
  });
  const int64_t waited = timedWait(10000);
  caller.join();
  EXPECT_LT(waited, kPromptly);
  EXPECT_TRUE(line.dataWaiting());
}

TEST_F(PollWaiterTest, returnsAtOnceWhileBytesAreBuffered) {
  writeAllTo(pty.master, "ab");
  while (line.buffered() < 2) {
    waiter.waitForInput(100);
    line.dataWaiting();
  }
  line.readChar();
  EXPECT_LT(timedWait(10000), kPromptly);
}

TEST_F(PollWaiterTest, aQuietWaitSparesTheNextReadItsSystemCallButNeverLosesAByte) {
  EXPECT_GE(timedWait(30), 25);
  // Arrives after the quiet wait: the pass that follows may miss it, the next wait may not.
  writeAllTo(pty.master, "z");
  line.dataWaiting();
  EXPECT_LT(timedWait(10000), kPromptly);
  EXPECT_TRUE(line.dataWaiting());
  EXPECT_EQ(line.readChar(), 'z');
}

TEST_F(PollWaiterTest, sleepsTheWholeTimeoutWhenNothingComes) {
  const int64_t waited = timedWait(150);
  EXPECT_GE(waited, 145);
  EXPECT_LT(waited, 150 + kPromptly);
}

TEST_F(PollWaiterTest, returnsAtOnceWhenAKeyIsReady) {
  console.keys.push_back("a");
  EXPECT_LT(timedWait(10000), kPromptly);
}

TEST_F(PollWaiterTest, sleepsNoLongerThanAnEscapeSequenceTakesToSettle) {
  console.settleMs = 20;
  const int64_t waited = timedWait(10000);
  EXPECT_GE(waited, 15);
  EXPECT_LT(waited, kPromptly);
}

TEST_F(PollWaiterTest, wakesWhenTheCallerHangsUp) {
  std::thread caller([this] {
    ::poll(nullptr, 0, 30);
    pty.closeMaster();
  });
  const int64_t waited = timedWait(10000);
  caller.join();
  EXPECT_LT(waited, kPromptly);
  EXPECT_TRUE(line.carrierLost());
}

TEST_F(PollWaiterTest, pauseSleepsItsTime) {
  const int64_t start = nowMs();
  waiter.pause(120);
  EXPECT_GE(nowMs() - start, 115);
}

TEST(PollWaiterSignals, hangUpSignalCutsAPauseShort) {
  const pid_t child = fork();
  if (child == 0) {
    platform::installSignalHandlers();
    // The line reports the process's real signal flag, as the serial line does.
    struct SignalledLine : testing_support::FakeLine {
      bool hangupSignalled() const override { return platform::hangupSignalled(); }
    } line;
    testing_support::FakeConsole console;
    platform::SystemClock clock;
    platform::PollWaiter waiter(line, console, clock);
    const pid_t self = getpid();
    if (fork() == 0) {
      ::poll(nullptr, 0, 50);
      kill(self, SIGHUP);
      _exit(0);
    }
    const int64_t start = nowMs();
    waiter.pause(10000);
    const bool cutShort = nowMs() - start < 5000;
    // A hang-up already signalled ends a pause at once.
    const int64_t again = nowMs();
    waiter.pause(10000);
    _exit(cutShort && nowMs() - again < 100 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
