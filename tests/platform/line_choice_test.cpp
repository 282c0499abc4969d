// Which transport each COMn setting, handed line and drop-file comm type opens.
#include "platform/line_choice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <optional>
#include <string>

#include "platform/descriptors.h"
#include "platform/serial_line.h"
#include "support/fake_platform.h"

namespace {

using platform::HandedLine;
using platform::LineChoice;
using Transport = LineChoice::Transport;
using Telnet = LineChoice::Telnet;

// One COMn setting with no line handed over, and what must be chosen for it. The name becomes part
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct SettingCase {
  const char* name;
  std::optional<std::string> setting;
  Transport transport;
  Telnet telnet;
  int fd;            // kDescriptor's, else -1
  const char* path;  // kDevice's, else empty
};

class ComSettingTest : public ::testing::TestWithParam<SettingCase> {};

// Runs once per row with nothing handed over, so the setting alone decides and the choice must not
// be marked as handed.
TEST_P(ComSettingTest, choosesItsTransport) {
  const SettingCase& c = GetParam();
  const LineChoice choice = platform::chooseLine(c.setting, std::nullopt);
  EXPECT_EQ(choice.transport, c.transport);
  EXPECT_EQ(choice.telnet, c.telnet);
  EXPECT_FALSE(choice.handed);
  // Checked for every transport: a malformed or device setting has to leave -1 here, not a
  // half-parsed number.
  EXPECT_EQ(choice.fd, c.fd);
  EXPECT_EQ(choice.path, c.path);
  // An error names the setting as the sysop wrote it.
  EXPECT_EQ(choice.name, c.transport == Transport::kStandardIo ? "" : *c.setting);
}

// Text without a known prefix is taken as a device path, relative or not, while unset, empty and
// "stdio" all mean standard I/O. After "fd:" or "telnet:" the rest must be digits alone: "fd:0" is
// valid, "fd:3x" and "telnet:-1" are malformed. "fd:1234567890" is refused although the number
// would fit a 32-bit int, so the limit is on length. A malformed telnet setting still reports
// kByTheDoor, as the prefix is recognised before the number fails.
INSTANTIATE_TEST_SUITE_P(
    Settings, ComSettingTest,
    ::testing::Values(
        SettingCase{"unset", std::nullopt, Transport::kStandardIo, Telnet::kNone, -1, ""},
        SettingCase{"empty", "", Transport::kStandardIo, Telnet::kNone, -1, ""},
        SettingCase{"stdio", "stdio", Transport::kStandardIo, Telnet::kNone, -1, ""},
        SettingCase{"serialPort", "/dev/ttyS1", Transport::kDevice, Telnet::kNone, -1,
                    "/dev/ttyS1"},
        SettingCase{"relativePath", "ttyUSB0", Transport::kDevice, Telnet::kNone, -1, "ttyUSB0"},
        SettingCase{"descriptor", "fd:7", Transport::kDescriptor, Telnet::kNone, 7, ""},
        SettingCase{"descriptorZero", "fd:0", Transport::kDescriptor, Telnet::kNone, 0, ""},
        SettingCase{"telnet", "telnet:12", Transport::kDescriptor, Telnet::kByTheDoor, 12, ""},
        SettingCase{"descriptorWithoutNumber", "fd:", Transport::kMalformed, Telnet::kNone, -1, ""},
        SettingCase{"descriptorWithLetters", "fd:3x", Transport::kMalformed, Telnet::kNone, -1, ""},
        SettingCase{"negativeDescriptor", "telnet:-1", Transport::kMalformed, Telnet::kByTheDoor,
                    -1, ""},
        SettingCase{"descriptorTooLong", "fd:1234567890", Transport::kMalformed, Telnet::kNone, -1,
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A line handed over by the BBS together with a COMn setting, to show which of the two wins.
struct HandedCase {
  const char* name;
  std::optional<std::string> setting;
  HandedLine handed;
  Transport transport;
  Telnet telnet;
  int fd;
};

class HandedLineTest : public ::testing::TestWithParam<HandedCase> {};

// The path and name are not compared here; the rows differ in who supplies the descriptor and who
// negotiates telnet.
TEST_P(HandedLineTest, choosesItsTransport) {
  const HandedCase& c = GetParam();
  const LineChoice choice = platform::chooseLine(c.setting, c.handed);
  EXPECT_EQ(choice.transport, c.transport);
  EXPECT_EQ(choice.telnet, c.telnet);
  EXPECT_EQ(choice.fd, c.fd);
}

using Kind = HandedLine::Kind;

// A handed descriptor is used when the setting is unset or empty. Handles -1 and 2 fall back to
// standard I/O, and a kStandardIo line ignores its handle, so 9 comes out as -1. A real setting
// beats the handed line: "fd:5" against handle 9 gives 5, and without the BBS's telnet mark. The
// last row reverses that: with its flag set, the handed line wins even over a device path.
INSTANTIATE_TEST_SUITE_P(Handed, HandedLineTest,
                         ::testing::Values(HandedCase{"socket",
                                                      std::nullopt,
                                                      {Kind::kDescriptor, 9},
                                                      Transport::kDescriptor,
                                                      Telnet::kNone,
                                                      9},
                                           HandedCase{"negotiatedTelnet",
                                                      "",
                                                      {Kind::kTelnetNegotiated, 9},
                                                      Transport::kDescriptor,
                                                      Telnet::kDoneByTheBbs,
                                                      9},
                                           HandedCase{"standardIo",
                                                      std::nullopt,
                                                      {Kind::kStandardIo, 9},
                                                      Transport::kStandardIo,
                                                      Telnet::kNone,
                                                      -1},
                                           HandedCase{"noHandle",
                                                      std::nullopt,
                                                      {Kind::kDescriptor, -1},
                                                      Transport::kStandardIo,
                                                      Telnet::kNone,
                                                      -1},
                                           HandedCase{"handleTwo",
                                                      std::nullopt,
                                                      {Kind::kTelnetNegotiated, 2},
                                                      Transport::kStandardIo,
                                                      Telnet::kNone,
                                                      -1},
                                           HandedCase{"comSettingWins",
                                                      "fd:5",
                                                      {Kind::kTelnetNegotiated, 9},
                                                      Transport::kDescriptor,
                                                      Telnet::kNone,
                                                      5},
                                           HandedCase{"localLogonWinsOverCom",
                                                      "/dev/ttyS0",
                                                      {Kind::kStandardIo, -1, true},
                                                      Transport::kStandardIo,
                                                      Telnet::kNone,
                                                      -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drop file's comm type and the local logon flag, with the line that must come of them.
struct CommCase {
  const char* name;
  int commType;
  bool localLogon;
  HandedLine::Kind kind;
  int fd;
  bool overridesPorts;
};

class CommTypeTest : public ::testing::TestWithParam<CommCase> {};

// Handle 6 is passed in each row, so a result of -1 shows that it was dropped on purpose, not that
// it was missing.
TEST_P(CommTypeTest, handsOverItsLine) {
  const CommCase& c = GetParam();
  const HandedLine line = platform::handedLineFor(c.commType, 6, c.localLogon);
  EXPECT_EQ(line.kind, c.kind);
  EXPECT_EQ(line.fd, c.fd);
  EXPECT_EQ(line.overridesPorts, c.overridesPorts);
}

// Only a local logon sets overridesPorts; a plain local comm type gives the same standard I/O line
// but leaves a COMn setting in charge. With the logon flag, even the telnet type loses its handle
// 6 and its negotiated kind.
INSTANTIATE_TEST_SUITE_P(
    CommTypes, CommTypeTest,
    ::testing::Values(
        CommCase{"local", platform::kCommLocal, false, Kind::kStandardIo, -1, false},
        CommCase{"serial", platform::kCommSerial, false, Kind::kDescriptor, 6, false},
        CommCase{"telnet", platform::kCommTelnet, false, Kind::kTelnetNegotiated, 6, false},
        // A BBS's local logon, whatever the drop file's kind or comm type says.
        CommCase{"localLogon", platform::kCommLocal, true, Kind::kStandardIo, -1, true},
        CommCase{"localLogonOnTelnet", platform::kCommTelnet, true, Kind::kStandardIo, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a device the door opens itself is refreshed when idle; the door's own terminal under
// its device name, standard I/O and sockets are not.
class IdleRefreshTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves the test body before its own close, so the line is closed here while
  // both terminals still exist.
  void TearDown() override { line.close(); }
  testing_support::PtyPair pty, ownTerminal;
  // Input and output are both ownTerminal's slave, which makes that pair the door's own terminal.
  // Members are built in order of declaration, so the pairs must stay above this, and this and the
  // environment above the line.
  platform::Terminal terminal{ownTerminal.slave, ownTerminal.slave, false};
  testing_support::FakeEnvironment environment;
  platform::SerialLine line{environment, terminal};
};

// Opens one line on each kind of setting in turn and asks whether it wants idle refreshing.
TEST_F(IdleRefreshTest, onlyADeviceOfItsOwnIsRefreshed) {
  ASSERT_GE(pty.slave, 0);
  ASSERT_GE(ownTerminal.slave, 0);
  // A real socket is needed, since every case must open before it can be asked.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // The first two are both pseudo-terminal paths and differ only in whether the path is the door's
  // own terminal, so the answer cannot rest on the look of the setting. The last two share
  // ends[0], which therefore has to stay usable after the line is closed between them.
  const struct {
    std::string setting;
    bool refreshed;
  } cases[] = {
      {pty.path, true},
      {ownTerminal.path, false},
      {"stdio", false},
      {"fd:" + std::to_string(ends[0]), false},
      {"telnet:" + std::to_string(ends[0]), false},
  };
  for (const auto& c : cases) {
    // Set before open, which looks up the setting for port 1 under this name.
    environment.values["COM1"] = c.setting;
    line.open(1, 0, 8, 0, 0, 2);
    ASSERT_TRUE(line.isOpen()) << c.setting;
    EXPECT_EQ(line.refreshesWhenIdle(), c.refreshed) << c.setting;
    // The same line object serves the next case, so it must be closed before it is opened on
    // another setting.
    line.close();
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
