#include "platform/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>

#include "platform/descriptors.h"
#include "platform/serial_line.h"
#include "support/fake_platform.h"

namespace {

// The flag is for the life of the process, so every check runs in a child of its own; the
// child's exit code says which check failed.
template <typename Body>
int exitCodeOfChild(Body body) {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio buffers inherited from the test runner, which would
  // otherwise run or be written twice.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // Adding 100 keeps death by a signal apart from the small numbers of failed checks: a child
  // killed by SIGHUP (1) gives 101.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(Signals, hangUpPipeAndTerminationSetTheFlagAndWakeThePipe) {
  for (int signal : {SIGHUP, SIGPIPE, SIGTERM}) {
    const int code = exitCodeOfChild([signal] {
      platform::installSignalHandlers();
      if (platform::hangupSignalled()) return 1;
      if (platform::signalFd() < 0) return 2;
      pollfd p{platform::signalFd(), POLLIN, 0};
      if (::poll(&p, 1, 0) != 0) return 3;
      ::raise(signal);
      // raise returns only after the handler has run, so both the flag and the pipe can be checked
      // without waiting.
      if (!platform::hangupSignalled()) return 4;
      if (::poll(&p, 1, 0) != 1) return 5;
      return 0;
    });
    EXPECT_EQ(code, 0) << strsignal(signal);
  }
}

// The pipe is made by the first wait, after the start-up's first byte; a hang-up before that
// must still wake that wait.
TEST(Signals, aSignalBeforeThePipeIsMadeFindsItReadable) {
  const int code = exitCodeOfChild([] {
    platform::installSignalHandlers();
    ::raise(SIGHUP);
    if (platform::signalFd() < 0) return 1;
    pollfd p{platform::signalFd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

TEST(Signals, signalPipeIsClosedOnExec) {
  const int code = exitCodeOfChild([] {
    platform::installSignalHandlers();
    const int flags = fcntl(platform::signalFd(), F_GETFD);
    return flags != -1 && (flags & FD_CLOEXEC) != 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(Signals, hangUpSignalIsALostCarrierOnAnOpenLine) {
  const int code = exitCodeOfChild([] {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
    testing_support::Pipe in, out;
    platform::Terminal terminal(in.readEnd, out.writeEnd, false);
    testing_support::FakeEnvironment environment;
    environment.values["COM1"] = "fd:" + std::to_string(ends[0]);
    platform::SerialLine line(environment, terminal);
    line.open(1, 0, 8, 0, 0, 2);
    // Installed after the open: the line has to look at the flag when it is asked, not when it is
    // opened.
    platform::installSignalHandlers();
    if (line.carrierLost()) return 2;
    ::raise(SIGHUP);
    if (!line.carrierLost()) return 3;
    line.sendString("x");
    if (!line.carrierEventRaised()) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
