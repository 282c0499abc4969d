// Each kind of line on its own: how a send ends when the line is gone, and what closing puts
// back.
#include "platform/transport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/descriptor_transport.h"
#include "platform/descriptors.h"
#include "platform/device_transport.h"
#include "platform/line.h"
#include "platform/standard_io_transport.h"
#include "platform/watch.h"

namespace {

using testing_support::readFor;
using testing_support::RecordingWatch;

// SIGPIPE at its default action, as in a program that never set it: a socket's write must
// not raise it, or the whole test program ends.
class DefaultSigpipe {
 public:
  DefaultSigpipe() {
    ::sigaction(SIGPIPE, nullptr, &saved_);
    ::signal(SIGPIPE, SIG_DFL);
  }
  ~DefaultSigpipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

struct SocketPair {
  int door = -1;
  int caller = -1;
  SocketPair() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    door = ends[0];
    caller = ends[1];
  }
  ~SocketPair() {
    closeCaller();
    if (door >= 0) ::close(door);
  }
  void closeCaller() {
    if (caller >= 0) ::close(caller);
    caller = -1;
  }
};

TEST(TransportTest, aWriteToASocketWhoseCallerLeftEndsTheLine) {
  DefaultSigpipe sigpipe;
  SocketPair pair;
  RecordingWatch watch;
  auto socket = platform::DescriptorTransport::take(pair.door, "open COM1", "fd:N", watch);
  pair.closeCaller();
  socket->send("lost");
  EXPECT_EQ(watch.failures, 1);
  // Nothing more is tried on a line that is gone.
  socket->send("again");
  EXPECT_EQ(watch.failures, 1);
  socket->close();
}

TEST(TransportTest, aWriteToADeviceWhoseOtherEndClosedEndsTheLine) {
  testing_support::PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  RecordingWatch watch;
  auto device = platform::DeviceTransport::open(pty.path, "open COM1", 2, watch);
  pty.closeMaster();
  device->send("lost");
  EXPECT_EQ(watch.failures, 1);
  device->close();
}

// A caller whose side takes nothing for a minute is gone; the watch's clock moves on a minute
// at each look, so the second wait for room is past the limit.
TEST(TransportTest, aSocketThatTakesNothingForAMinuteEndsTheLine) {
  SocketPair pair;
  int small = 4096;
  ::setsockopt(pair.door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  RecordingWatch watch;
  watch.stepMs = (platform::kStalledLineSeconds + 1) * 1000LL;
  auto socket = platform::DescriptorTransport::take(pair.door, "open COM1", "fd:N", watch);
  socket->send(std::string(1 << 20, 'x'));
  EXPECT_EQ(watch.failures, 1);
  socket->close();
}

TEST(TransportTest, closingADeviceClosesItAndPutsItsModeBack) {
  testing_support::PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  RecordingWatch watch;
  auto device = platform::DeviceTransport::open(pty.path, "open COM1", 2, watch);
  const int fd = device->inputFd();
  termios raw{};
  ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  device->close();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

TEST(TransportTest, closingStandardIoLeavesItOpenAndBlockingAsItCame) {
  testing_support::Pipe in, out;
  platform::Terminal terminal{in.readEnd, out.writeEnd, false};
  RecordingWatch watch;
  platform::StandardIoTransport standardIo(terminal, watch);
  EXPECT_NE(::fcntl(out.writeEnd, F_GETFL) & O_NONBLOCK, 0);
  standardIo.send("hi");
  EXPECT_EQ(readFor(out.readEnd, 2), "hi");
  standardIo.close();
  const int flags = ::fcntl(out.writeEnd, F_GETFL);
  ASSERT_NE(flags, -1);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_TRUE(terminal.heldByCaller());
}

}  // namespace
