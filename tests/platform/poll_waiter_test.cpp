#include "platform/poll_waiter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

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

// After a wait that saw a key, the key costs one read and the carrier is not asked again;
// a key typed after that read wakes the next wait, and a hang-up fails the next send.
TEST_F(PollWaiterTest, aKeyTheWaitSawIsReadAtOnceAndNothingAfterItIsLost) {
  writeAllTo(pty.master, "k");
  EXPECT_LT(timedWait(10000), kPromptly);
  ASSERT_TRUE(line.dataWaiting());
  EXPECT_EQ(line.readChar(), 'k');
  writeAllTo(pty.master, "m");
  line.dataWaiting();
  EXPECT_LT(timedWait(10000), kPromptly);
  ASSERT_TRUE(line.dataWaiting());
  EXPECT_EQ(line.readChar(), 'm');
  pty.closeMaster();
  line.sendString("echo");
  EXPECT_TRUE(line.carrierLost());
  EXPECT_TRUE(line.carrierEventRaised());
}

// Standard input may be a blocking pipe: a read the wait did not vouch for must never hang.
TEST_F(PollWaiterTest, standardInputOnABlockingPipeNeverBlocksAfterTheKeysAreRead) {
  line.close();
  environment.values["COM1"] = "stdio";
  line.open(1, 0, 8, 0, 0, 2);
  ASSERT_TRUE(line.usesStandardIo());
  // A whole buffer's worth: the read that takes it cannot tell whether more is queued.
  const std::string typed(platform::SerialLine::kBufferSize, 'x');
  writeAllTo(stdinPipe.writeEnd, typed);
  waiter.waitForInput(10000);
  std::string got;
  for (int pass = 0; pass < 4; ++pass)
    while (line.dataWaiting()) got += static_cast<char>(line.readChar());
  EXPECT_EQ(got, typed);
  line.close();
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

TEST_F(PollWaiterTest, pauseSleepsItsTimeWhileTheCallerTypes) {
  writeAllTo(pty.master, "typing");
  const int64_t start = nowMs();
  waiter.pause(120);
  EXPECT_GE(nowMs() - start, 115);
}

TEST_F(PollWaiterTest, waitingForTheCallerLeavesLocalKeysForLater) {
  console.keys.push_back("a");
  EXPECT_GE(
      [&] {
        const int64_t start = nowMs();
        waiter.waitForCaller(120);
        return nowMs() - start;
      }(),
      115);
  std::thread caller([this] {
    ::poll(nullptr, 0, 30);
    writeAllTo(pty.master, "k");
  });
  const int64_t start = nowMs();
  waiter.waitForCaller(10000);
  caller.join();
  EXPECT_LT(nowMs() - start, kPromptly);
}

// The end of the caller's line cuts a pause short, wherever the line is.
class PauseAtTheLinesEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(PauseAtTheLinesEnd, cutsThePauseShort) {
  const std::string kind = GetParam();
  testing_support::PtyPair pty;
  int ends[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  testing_support::Pipe stdinPipe, stdoutPipe;
  platform::Terminal terminal{stdinPipe.readEnd, stdoutPipe.writeEnd, false};
  testing_support::FakeEnvironment environment;
  environment.values["COM1"] = kind == "device" ? pty.path : kind + ":" + std::to_string(ends[0]);
  platform::SerialLine line{environment, terminal};
  line.open(1, 0, 8, 0, 0, 2);
  testing_support::FakeConsole console;
  platform::SystemClock clock;
  platform::PollWaiter waiter{line, console, clock};
  std::thread caller([&] {
    ::poll(nullptr, 0, 30);
    if (kind == "device")
      pty.closeMaster();
    else
      ::close(ends[1]);
  });
  const int64_t start = nowMs();
  waiter.pause(10000);
  caller.join();
  EXPECT_LT(nowMs() - start, 5000);
  EXPECT_TRUE(line.carrierLost());
  // Gone for good: every pause after it ends at once.
  const int64_t again = nowMs();
  waiter.pause(10000);
  EXPECT_LT(nowMs() - again, 5000);
  line.close();
  ::close(ends[0]);
}

INSTANTIATE_TEST_SUITE_P(Lines, PauseAtTheLinesEnd, ::testing::Values("device", "fd", "telnet"),
                         [](const auto& info) { return std::string(info.param); });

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

// A signal that lands after the input loop looked at the carrier, but before its wait, must
// not leave the door asleep until its next timed wake-up (the turn of a minute on standard
// I/O): a hang-up already signalled ends every kind of wait at once.
TEST(PollWaiterSignals, hangUpSignalledBeforeAWaitEndsItAtOnce) {
  const pid_t child = fork();
  if (child == 0) {
    platform::installSignalHandlers();
    testing_support::FakeLine line;
    testing_support::FakeConsole console;
    platform::SystemClock clock;
    platform::PollWaiter waiter(line, console, clock);
    ::raise(SIGHUP);
    const int64_t start = nowMs();
    waiter.waitForInput(20000);
    waiter.waitForCaller(20000);
    _exit(nowMs() - start < 10000 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A console with descriptors of its own to sleep on, as consoles that attach have.
class WatchingConsole : public testing_support::FakeConsole {
 public:
  std::vector<int> watched;
  std::vector<short> seen;
  size_t watchedFds(int* fds, size_t max) const override {
    const size_t n = std::min(max, watched.size());
    std::copy_n(watched.begin(), n, fds);
    return n;
  }
  void noteWatched(const short* revents, size_t count) override {
    seen.assign(revents, revents + count);
  }
};

TEST(PollWaiterWatched, aConsolesOwnDescriptorWakesTheWaitAndIsReportedInItsPlace) {
  testing_support::PtyPair pty;
  testing_support::Pipe stdinPipe, stdoutPipe;
  platform::Terminal terminal{stdinPipe.readEnd, stdoutPipe.writeEnd, false};
  testing_support::FakeEnvironment environment;
  environment.values["COM1"] = pty.path;
  platform::SerialLine line{environment, terminal};
  line.open(1, 0, 8, 0, 0, 2);
  WatchingConsole console;
  platform::SystemClock clock;
  platform::PollWaiter waiter{line, console, clock};
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  testing_support::Pipe quiet;
  console.watched = {quiet.readEnd, -1, sockets[0]};

  std::thread peer([&] {
    ::poll(nullptr, 0, 30);
    writeAllTo(sockets[1], "x");
  });
  // Woken by the byte, not the timeout: the poll found it there.
  waiter.waitForInput(10000);
  peer.join();
  ASSERT_EQ(console.seen.size(), 3u);
  EXPECT_EQ(console.seen[0], 0);
  EXPECT_EQ(console.seen[1], 0);
  EXPECT_NE(console.seen[2] & POLLIN, 0);

  // Nothing to read anywhere: nothing is reported.
  char byte = 0;
  ASSERT_EQ(::read(sockets[0], &byte, 1), 1);
  waiter.waitForInput(60);
  EXPECT_EQ(console.seen, (std::vector<short>{0, 0, 0}));
  ::close(sockets[0]);
  ::close(sockets[1]);
}

}  // namespace
