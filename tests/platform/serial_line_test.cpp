/*
 * Runs SerialLine against pseudo-terminals, socket pairs, pipes and a plain file, with the test
 * playing the caller on the far end. A test names the line in a COM variable of the fake
 * environment, or hands one over with useWhenUnset, then opens it and compares what each end
 * receives. Input moves from the kernel into the line's own buffer when dataWaiting is called, so
 * the helpers pump the line before they read from it. Beyond data, the tests pin down how the line
 * reports a caller who left, and the state in which it leaves descriptors and terminal modes it
 * does not own.
 */
#include "platform/serial_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/descriptors.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

using platform::SerialLine;
using testing_support::allBytes;
using testing_support::readFor;
using testing_support::writeAllTo;

// The door passes these at every open: port, default interrupt, 8 bits, no parity, rate 0
// (as the BBS set it), RTS/CTS.
void openPort(SerialLine& line, int port) { line.open(port, 0, 8, 0, 0, 2); }

// Pumps the line until `count` bytes wait in its buffer or two seconds passed.
void pumpUntil(SerialLine& line, size_t count) {
  // The deadline turns input that never comes into a failed expectation in the test instead of a
  // hang.
  const int64_t end = testing_support::nowMs() + 2000;
  while (line.buffered() < count && testing_support::nowMs() < end) {
    line.dataWaiting();
    // pollFd() is -1 on a full buffer or a lost carrier. poll() ignores a negative descriptor, so
    // the call then just sleeps its 10 ms and the loop does not spin.
    pollfd p{line.pollFd(), POLLIN, 0};
    ::poll(&p, 1, 10);
  }
}

// Returns fewer than `count` bytes when the time runs out, so callers compare the whole string.
std::string readAll(SerialLine& line, size_t count) {
  pumpUntil(line, count);
  std::string got;
  while (got.size() < count && line.buffered() > 0) got += static_cast<char>(line.readChar());
  return got;
}

// The mode starts zeroed, so a failed tcgetattr reads as no flag set; the CRTSCTS check below
// would then fail.
termios modeOf(int fd) {
  termios mode{};
  tcgetattr(fd, &mode);
  return mode;
}

// The door's own standard input and output in these tests: pipes, unrelated to the line.
class SerialLineTest : public ::testing::Test {
 protected:
  // The order matters: the terminal borrows the pipes' descriptors and the line is built on the
  // environment and the terminal, so each is made after what it uses and destroyed before it.
  testing_support::Pipe stdinPipe, stdoutPipe;
  platform::Terminal terminal{stdinPipe.readEnd, stdoutPipe.writeEnd, false};
  testing_support::FakeEnvironment environment;
  SerialLine line{environment, terminal};
};

class DeviceLineTest : public SerialLineTest {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a terminal.
    ASSERT_GE(pty.slave, 0);
    environment.values["COM1"] = pty.path;
  }
  testing_support::PtyPair pty;
};

TEST_F(DeviceLineTest, devicePathOpensAsARawEightBitLine) {
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_FALSE(line.usesStandardIo());
  EXPECT_FALSE(line.carrierLost());
  // Terminal settings belong to the device, not to a descriptor, so the test's own slave
  // descriptor shows what the line set through its own.
  const termios mode = modeOf(pty.slave);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  // ICRNL would turn 13 into 10, IXON would swallow 17 and 19, and ISTRIP would cut the eighth bit
  // off the PC characters.
  EXPECT_EQ(mode.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  EXPECT_NE(mode.c_cflag & CRTSCTS, 0u);
}

TEST_F(DeviceLineTest, everyByteZeroTo255PassesUnchangedBothWays) {
  openPort(line, 1);
  line.sendString(allBytes());
  EXPECT_EQ(readFor(pty.master, 256), allBytes());
  writeAllTo(pty.master, allBytes());
  EXPECT_EQ(readAll(line, 256), allBytes());
  EXPECT_FALSE(line.carrierEventRaised());
}

TEST_F(DeviceLineTest, closingTheOtherEndIsALostCarrierAndSendingRaisesTheEvent) {
  openPort(line, 1);
  pty.closeMaster();
  EXPECT_TRUE(line.carrierLost());
  // Asking with carrierLost() only reports the loss; it is the failed send that raises the event.
  EXPECT_FALSE(line.carrierEventRaised());
  line.sendString("anyone there?");
  EXPECT_TRUE(line.carrierEventRaised());
  EXPECT_EQ(line.pollFd(), -1);
}

// The first send after the open goes out without asking the line first; a caller gone before
// it fails that send, and every later send asks again before it goes.
TEST_F(DeviceLineTest, theFirstSendFindsACallerGoneBeforeItAndLaterOnesAskFirst) {
  openPort(line, 1);
  pty.closeMaster();
  line.sendString("first");
  EXPECT_TRUE(line.carrierEventRaised());
  EXPECT_EQ(line.pollFd(), -1);

  testing_support::PtyPair again;
  ASSERT_GE(again.slave, 0);
  // The setting is read again at each open, so the same line object moves to the new terminal.
  environment.values["COM1"] = again.path;
  openPort(line, 1);
  line.sendString("first");
  EXPECT_EQ(readFor(again.master, 5), "first");
  // The event raised on the first terminal must not carry over into the new open.
  EXPECT_FALSE(line.carrierEventRaised());
  again.closeMaster();
  line.sendString("second");
  EXPECT_TRUE(line.carrierEventRaised());
}

TEST_F(DeviceLineTest, dataWaitingAfterAHangUpSaysNoAndRaisesTheEvent) {
  openPort(line, 1);
  pty.closeMaster();
  // Unlike carrierLost(), this call raises the event by itself, with no send needed.
  EXPECT_FALSE(line.dataWaiting());
  EXPECT_TRUE(line.carrierEventRaised());
}

TEST_F(DeviceLineTest, hangUpOnCloseIsOffAfterOpenAndAfterClose) {
  // Starts from a cooked mode with HUPCL on, so that both the change at open and the restoring at
  // close can be seen.
  termios before = modeOf(pty.slave);
  before.c_cflag |= HUPCL;
  before.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);

  openPort(line, 1);
  EXPECT_EQ(modeOf(pty.slave).c_cflag & HUPCL, 0u);
  line.close();
  EXPECT_FALSE(line.isOpen());
  const termios after = modeOf(pty.slave);
  // HUPCL is the one flag not put back: with it on, the last close of the device would drop the
  // modem lines and hang up on the caller.
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);
  // Everything else is back as the BBS had it.
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST_F(DeviceLineTest, receiveStopsDrainingAboveTheHighMarkAndResumesBelowTheLowMark) {
  openPort(line, 1);
  std::string sent;
  // A period of 251 shares no factor with power-of-two block sizes, so a lost or repeated block
  // shows in the final comparison.
  for (int i = 0; i < 1800; ++i) sent += static_cast<char>(i % 251);
  writeAllTo(pty.master, sent);
  pumpUntil(line, SerialLine::kHighMark + 1);
  // Filling may overshoot the mark, so the amount is taken as found and not assumed.
  const size_t full = line.buffered();
  ASSERT_GT(full, SerialLine::kHighMark);
  // With no descriptor to poll, a waiting loop is not woken again and again for bytes the line
  // will not take yet.
  EXPECT_EQ(line.pollFd(), -1);

  const std::string more(100, 'z');
  writeAllTo(pty.master, more);
  sent += more;
  for (int i = 0; i < 5; ++i) {
    // Five chances to take the 100 extra bytes; the count must stay where it was.
    line.dataWaiting();
    ::poll(nullptr, 0, 10);
  }
  EXPECT_EQ(line.buffered(), full);

  std::string got;
  while (line.buffered() > SerialLine::kLowMark) got += static_cast<char>(line.readChar());
  // At exactly the low mark draining is still off. The next readChar() goes one below it, and the
  // descriptor can be polled again.
  line.dataWaiting();
  EXPECT_EQ(line.buffered(), SerialLine::kLowMark);
  got += static_cast<char>(line.readChar());
  EXPECT_NE(line.pollFd(), -1);
  // Of the 1900 bytes sent, the rest comes partly from the buffer and partly from what the kernel
  // held back meanwhile.
  got += readAll(line, sent.size() - got.size());
  EXPECT_EQ(got, sent);
}

TEST_F(DeviceLineTest, flushInputDiscardsTheBufferAndWhatTheKernelHolds) {
  openPort(line, 1);
  writeAllTo(pty.master, "abc");
  pumpUntil(line, 3);
  writeAllTo(pty.master, "def");
  pollfd p{line.pollFd(), POLLIN, 0};
  // Waits until "def" has reached the kernel's side without pumping the line, so the flush meets
  // "abc" in the buffer and "def" outside it.
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  line.flushInput();
  EXPECT_EQ(line.buffered(), 0u);
  EXPECT_FALSE(line.dataWaiting());
  writeAllTo(pty.master, "g");
  EXPECT_EQ(readAll(line, 1), "g");
}

TEST_F(DeviceLineTest, theLineCanBeClosedAndOpenedAgain) {
  openPort(line, 1);
  line.close();
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  line.sendString("again");
  EXPECT_EQ(readFor(pty.master, 5), "again");
  writeAllTo(pty.master, "x");
  EXPECT_EQ(readAll(line, 1), "x");
}

TEST_F(DeviceLineTest, aUtf8CallerGetsThePcCharactersInUtf8AfterAReopenToo) {
  openPort(line, 1);
  EXPECT_TRUE(line.isDevice());
  line.sendString("\xc9\xcd");
  EXPECT_EQ(readFor(pty.master, 2), "\xc9\xcd");
  line.sendUtf8(true);
  line.sendString("\x1b[2;3f\xc9\xcd");
  // Twelve bytes: the escape sequence passes as its 6 ASCII bytes, and each of the two box
  // characters becomes 3 bytes of UTF-8.
  EXPECT_EQ(readFor(pty.master, 12), "\x1b[2;3f\u2554\u2550");
  line.close();
  openPort(line, 1);
  // The UTF-8 choice outlives the close, so it is not set again here.
  line.sendString("\xbb");
  EXPECT_EQ(readFor(pty.master, 3), "\u2557");
}

TEST_F(SerialLineTest, inheritedDescriptorIsUsedAsItIsAndLeftOpen) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  environment.values["COM2"] = "fd:" + std::to_string(ends[0]);
  openPort(line, 2);
  ASSERT_TRUE(line.isOpen());
  EXPECT_FALSE(line.usesStandardIo());
  EXPECT_FALSE(line.isDevice());
  line.sendString("hello");
  EXPECT_EQ(readFor(ends[1], 5), "hello");
  writeAllTo(ends[1], "abc");
  EXPECT_EQ(readAll(line, 3), "abc");

  line.close();
  // O_NONBLOCK sits on the open file description, which an inherited socket shares with the
  // process that handed it over, so it must be off after the close.
  const int flags = fcntl(ends[0], F_GETFL);
  ASSERT_NE(flags, -1);
  EXPECT_EQ(flags & O_NONBLOCK, 0);

  openPort(line, 2);
  ::close(ends[1]);
  EXPECT_FALSE(line.dataWaiting());
  EXPECT_TRUE(line.carrierLost());
  EXPECT_TRUE(line.carrierEventRaised());
  // The line leaves the inherited descriptor open, so the test closes it itself.
  line.close();
  ::close(ends[0]);
}

TEST_F(SerialLineTest, standardIoIsTheDefaultAndEndsAtEndOfFile) {
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_TRUE(line.usesStandardIo());
  EXPECT_FALSE(line.isDevice());
  EXPECT_TRUE(terminal.heldByCaller());
  line.sendString("hi");
  EXPECT_EQ(readFor(stdoutPipe.readEnd, 2), "hi");
  writeAllTo(stdinPipe.writeEnd, "yo");
  EXPECT_EQ(readAll(line, 2), "yo");
  // End of file on standard input is what a departed caller looks like here.
  stdinPipe.closeWrite();
  EXPECT_TRUE(line.carrierLost());
  line.close();
  // The door's standard input and output stay open.
  EXPECT_NE(fcntl(stdinPipe.readEnd, F_GETFD), -1);
  EXPECT_NE(fcntl(stdoutPipe.writeEnd, F_GETFD), -1);
}

// A drop file's handle of 0, 1 or 2 names the door's standard I/O, whatever that is (pipes
// here): never a descriptor to read and write both ways.
TEST_F(SerialLineTest, handedHandlesZeroOneAndTwoAreStandardIo) {
  for (int fd : {0, 1, 2}) {
    line.useWhenUnset({platform::HandedLine::Kind::kTelnetNegotiated, fd});
    openPort(line, 1);
    ASSERT_TRUE(line.isOpen()) << fd;
    EXPECT_TRUE(line.usesStandardIo()) << fd;
    line.sendString("ok");
    // The answer comes out of the fixture's pipe, so the number handed over was not itself written
    // to.
    EXPECT_EQ(readFor(stdoutPipe.readEnd, 2), "ok") << fd;
    line.close();
  }
}

// An inherited handle that is neither a socket nor a terminal is refused before a byte goes
// either way.
TEST_F(SerialLineTest, handedFileOrPipeIsADamagedHandleLeftUntouched) {
  char name[] = "/tmp/handed-line-XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  // Leaves both the size and the file offset at 6, which the checks at the end compare with.
  writeAllTo(file, "RECORD");
  testing_support::Pipe stray;
  for (int fd : {file, stray.readEnd, stray.writeEnd}) {
    line.useWhenUnset({platform::HandedLine::Kind::kDescriptor, fd});
    try {
      openPort(line, 1);
      ADD_FAILURE() << "descriptor " << fd << " opened";
    } catch (const platform::DamagedHandle& e) {
      EXPECT_EQ(e.fd(), fd);
    }
    EXPECT_FALSE(line.isOpen()) << fd;
    // Sending after the refused open must do nothing; a form feed written to the file would make
    // its size and offset 7.
    line.sendString("\f");
  }
  struct stat st {};
  ASSERT_EQ(::fstat(file, &st), 0);
  EXPECT_EQ(st.st_size, 6);
  EXPECT_EQ(::lseek(file, 0, SEEK_CUR), 6);
  ::close(file);
  ::unlink(name);
}

// A BBS's local logon is on standard I/O even where the sysop set COM1 for another line.
TEST_F(SerialLineTest, aLineThatOverridesPortsOpensStandardIoWhateverComSays) {
  environment.values["COM1"] = "/nonexistent/ttyS9";
  // The last value, true, puts the handed line above COM1, whose path would throw IoError if it
  // were tried.
  line.useWhenUnset({platform::HandedLine::Kind::kStandardIo, -1, true});
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_TRUE(line.usesStandardIo());
}

TEST_F(SerialLineTest, portZeroSendsNothingAndNeverLosesCarrier) {
  openPort(line, 0);
  EXPECT_FALSE(line.isOpen());
  line.sendString("nobody");
  // On a standard I/O line this would be a lost carrier; port 0 has no carrier to lose.
  stdinPipe.closeWrite();
  EXPECT_FALSE(line.carrierLost());
  EXPECT_FALSE(line.dataWaiting());
  EXPECT_EQ(line.readChar(), 0);
  EXPECT_FALSE(line.carrierEventRaised());
  EXPECT_EQ(line.pollFd(), -1);
  stdoutPipe.closeWrite();
  EXPECT_EQ(readFor(stdoutPipe.readEnd, 0, 50), "");
}

TEST_F(SerialLineTest, lineThatCannotBeOpenedThrowsIoErrorNamingItsSetting) {
  const std::string settings[] = {"/nonexistent/ttyS9", "fd:x", "fd:", "fd:987654"};
  for (const std::string& setting : settings) {
    environment.values["COM3"] = setting;
    try {
      openPort(line, 3);
      ADD_FAILURE() << setting << " opened";
    } catch (const platform::IoError& e) {
      EXPECT_EQ(e.path(), setting);
      EXPECT_NE(std::string(e.what()).find("COM3"), std::string::npos) << e.what();
      // Even "fd:x", where the number itself is bad, must carry an error number.
      EXPECT_NE(e.errnoValue(), 0);
    }
    EXPECT_FALSE(line.isOpen()) << setting;
  }
}

}  // namespace
