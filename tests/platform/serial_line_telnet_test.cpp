// The caller's line on inherited sockets: "telnet:N", on which the door speaks telnet, and
// "fd:N", which passes every byte as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "platform/descriptors.h"
#include "platform/files.h"
#include "platform/serial_line.h"
#include "support/fake_platform.h"
#include "support/telnet_bytes.h"

namespace {

using namespace testing_support::telnet;

using platform::SerialLine;
using testing_support::allBytes;
using testing_support::readFor;
using testing_support::writeAllTo;

// What a usual client answers to the door's opening.
const std::string kAgreement = kDo + kEcho + kDo + kSga + kDo + kBinary + kWill + kBinary;

void openPort(SerialLine& line, int port) { line.open(port, 0, 8, 0, 0, 2); }

// Reads data bytes from the line until `count` came or two seconds passed.
std::string readData(SerialLine& line, size_t count) {
  std::string got;
  const int64_t end = testing_support::nowMs() + 2000;
  while (got.size() < count && testing_support::nowMs() < end) {
    if (line.dataWaiting()) {
      got += static_cast<char>(line.readChar());
      continue;
    }
    if (line.carrierLost()) break;
    pollfd p{line.pollFd(), POLLIN, 0};
    ::poll(&p, 1, 10);
  }
  return got;
}

// Lets the line take in what the peer sent, for a moment, without reading data.
void pumpFor(SerialLine& line, int ms) {
  const int64_t end = testing_support::nowMs() + ms;
  while (testing_support::nowMs() < end) {
    line.dataWaiting();
    pollfd p{line.pollFd(), POLLIN, 0};
    ::poll(&p, 1, 5);
  }
}

// The door's end of a connected socket pair is named in COM1; the test plays the caller on
// the other end.
class SocketLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    doorEnd = ends[0];
    callerEnd = ends[1];
  }
  void TearDown() override {
    line.close();
    closeCaller();
    if (doorEnd >= 0) ::close(doorEnd);
  }
  void closeCaller() {
    if (callerEnd >= 0) ::close(callerEnd);
    callerEnd = -1;
  }
  void name(const std::string& kind) {
    environment.values["COM1"] = kind + ":" + std::to_string(doorEnd);
  }
  // Opens telnet:N and takes the opening off the caller's side.
  void openTelnet() {
    name("telnet");
    openPort(line, 1);
    ASSERT_TRUE(line.isOpen());
    ASSERT_EQ(readFor(callerEnd, kOpening.size()), kOpening);
  }

  testing_support::Pipe stdinPipe, stdoutPipe;
  platform::Terminal terminal{stdinPipe.readEnd, stdoutPipe.writeEnd, false};
  testing_support::FakeEnvironment environment;
  SerialLine line{environment, terminal};
  int doorEnd = -1;
  int callerEnd = -1;
};

TEST_F(SocketLineTest, telnetLineOpensAndAsksForEchoAndBinary) {
  name("telnet");
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_FALSE(line.usesStandardIo());
  EXPECT_FALSE(line.carrierLost());
  EXPECT_EQ(readFor(callerEnd, 0, 200), kOpening);
}

TEST_F(SocketLineTest, telnetLineEscapes255OnTheWayOut) {
  openTelnet();
  line.sendString(
      "a\xff"
      "b\r\n");
  EXPECT_EQ(readFor(callerEnd, 0, 200),
            "a\xff\xff"
            "b\r\n");
  line.sendString(allBytes());
  const std::string wire = readFor(callerEnd, 257);
  EXPECT_EQ(wire, allBytes() + kIac);
  EXPECT_FALSE(line.carrierEventRaised());
}

TEST_F(SocketLineTest, telnetLineSendsAUtf8CallerTheGlyphOf255NotACommand) {
  openTelnet();
  EXPECT_FALSE(line.isDevice());
  line.sendUtf8(true);
  line.sendString("\xff\xdb");
  EXPECT_EQ(readFor(callerEnd, 0, 200), "\u00a0\u2588");
}

TEST_F(SocketLineTest, telnetLineGivesTheCallersDataWithoutCommands) {
  openTelnet();
  writeAllTo(callerEnd, kAgreement + "x" + kIac + kIac + "y" + kIac + "\xf1" + kSb + kTerminalType +
                            kNul + "ANSI" + kSe + "z");
  EXPECT_EQ(readData(line, 4), "x\xffyz");
  EXPECT_FALSE(line.dataWaiting());
  // The agreement to the door's own requests is not answered.
  EXPECT_EQ(readFor(callerEnd, 0, 100), "");
}

TEST_F(SocketLineTest, telnetLineTakesEnterAsOneCarriageReturn) {
  openTelnet();
  writeAllTo(callerEnd, "1\r" + kNul + "2\r\n3\r4\n");
  EXPECT_EQ(readData(line, 8), "1\r2\r3\r4\n");
}

TEST_F(SocketLineTest, telnetLineAnswersTheCallersRequests) {
  openTelnet();
  writeAllTo(callerEnd, kWill + kWindowSize + kDo + kTerminalType + kWill + kSga + "k");
  EXPECT_EQ(readData(line, 1), "k");
  EXPECT_EQ(readFor(callerEnd, 9), kDont + kWindowSize + kWont + kTerminalType + kDo + kSga);
}

TEST_F(SocketLineTest, receiveBufferHoldsDecodedBytes) {
  openTelnet();
  std::string wire;
  for (int i = 0; i < 100; ++i) wire += kIac + kIac + kWill + kWindowSize;
  writeAllTo(callerEnd, wire);
  const int64_t end = testing_support::nowMs() + 2000;
  while (line.buffered() < 100 && testing_support::nowMs() < end) pumpFor(line, 10);
  pumpFor(line, 50);
  EXPECT_EQ(line.buffered(), 100u);
  EXPECT_EQ(line.readChar(), 255);
}

TEST_F(SocketLineTest, flushingInputStillAnswersTheNegotiationInIt) {
  openTelnet();
  writeAllTo(callerEnd, "junk" + kWill + kWindowSize + "more" + kDo);
  pollfd p{line.pollFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  line.flushInput();
  EXPECT_EQ(line.buffered(), 0u);
  EXPECT_EQ(readFor(callerEnd, 3), kDont + kWindowSize);
  // The sequence cut by the flush ends after it: the option byte is no key.
  writeAllTo(callerEnd, kTerminalType + "g");
  EXPECT_EQ(readData(line, 1), "g");
  EXPECT_EQ(readFor(callerEnd, 3), kWont + kTerminalType);
}

TEST_F(SocketLineTest, reopeningTheSameSocketDoesNotNegotiateAgain) {
  openTelnet();
  writeAllTo(callerEnd, kAgreement + "a" + kIac);
  EXPECT_EQ(readData(line, 1), "a");
  line.close();
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  // The 255 read before the close and the one after it are one data byte.
  writeAllTo(callerEnd, kIac + "b");
  EXPECT_EQ(readData(line, 2),
            "\xff"
            "b");
  EXPECT_EQ(readFor(callerEnd, 0, 100), "");
}

TEST_F(SocketLineTest, theCallerClosingTheTelnetSocketIsALostCarrier) {
  openTelnet();
  closeCaller();
  EXPECT_FALSE(line.dataWaiting());
  EXPECT_TRUE(line.carrierLost());
  EXPECT_TRUE(line.carrierEventRaised());
  EXPECT_EQ(line.pollFd(), -1);
}

TEST_F(SocketLineTest, sendingAfterTheCallerLeftRaisesTheCarrierEvent) {
  openTelnet();
  closeCaller();
  line.sendString("anyone there?\xff");
  EXPECT_TRUE(line.carrierEventRaised());
}

TEST_F(SocketLineTest, descriptorLinePassesEveryByteAndSpeaksNoTelnet) {
  name("fd");
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_EQ(readFor(callerEnd, 0, 100), "");
  line.sendString(allBytes());
  EXPECT_EQ(readFor(callerEnd, 256), allBytes());
  const std::string fromCaller = allBytes() + "\r" + kNul + "\r\n" + kWill + kEcho;
  writeAllTo(callerEnd, fromCaller);
  EXPECT_EQ(readData(line, fromCaller.size()), fromCaller);
  EXPECT_EQ(readFor(callerEnd, 0, 100), "");
}

TEST_F(SocketLineTest, telnetSettingThatCannotBeOpenedThrowsIoErrorNamingIt) {
  const std::string settings[] = {"telnet:", "telnet:x", "telnet:3x", "telnet:987654"};
  for (const std::string& setting : settings) {
    environment.values["COM2"] = setting;
    try {
      openPort(line, 2);
      ADD_FAILURE() << setting << " opened";
    } catch (const platform::IoError& e) {
      EXPECT_EQ(e.path(), setting);
      EXPECT_NE(std::string(e.what()).find("COM2"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(line.isOpen()) << setting;
  }
}

// DOOR32.SYS hands the door a socket by number, with COM1 unset. The BBS negotiated telnet on
// it before the door started, or took telnet away altogether.
TEST_F(SocketLineTest, handedTelnetSocketTakesCommandsOutButNegotiatesNothing) {
  line.useWhenUnset({platform::HandedLine::Kind::kTelnetNegotiated, doorEnd});
  openPort(line, 1);
  ASSERT_TRUE(line.isOpen());
  EXPECT_FALSE(line.usesStandardIo());
  EXPECT_EQ(readFor(callerEnd, 0, 100), "");
  const std::string windowSize("\x00\x50\x00\x19", 4);
  writeAllTo(callerEnd, kWill + kWindowSize + "x" + kIac + kIac + kDo + kTimingMark + "y" + kSb +
                            kWindowSize + windowSize + kSe + "z\r\n");
  EXPECT_EQ(readData(line, 4), "x\xffyz");
  EXPECT_EQ(readData(line, 1), "\r");
  line.sendString("a\xff");
  // Only the data: no answer to the requests, no opening of the door's own.
  EXPECT_EQ(readFor(callerEnd, 0, 200), "a\xff\xff");
}

TEST_F(SocketLineTest, handedHandleThatIsNoInheritedDescriptorMeansStandardIo) {
  const int closed = ::dup(doorEnd);
  ::close(closed);
  int ownEnds[2];
  ASSERT_EQ(::pipe2(ownEnds, O_CLOEXEC), 0);
  // -1, a descriptor not open, and one of the door's own (close-on-exec, never inherited).
  for (int fd : {-1, closed, ownEnds[0]}) {
    line.useWhenUnset({platform::HandedLine::Kind::kTelnetNegotiated, fd});
    openPort(line, 1);
    EXPECT_TRUE(line.usesStandardIo()) << fd;
    line.close();
  }
  ::close(ownEnds[0]);
  ::close(ownEnds[1]);
}

TEST_F(SocketLineTest, comSettingWinsOverTheHandedLine) {
  line.useWhenUnset({platform::HandedLine::Kind::kTelnetNegotiated, doorEnd});
  name("fd");
  openPort(line, 1);
  line.sendString("\xff");
  EXPECT_EQ(readFor(callerEnd, 0, 200), "\xff");
}

}  // namespace
