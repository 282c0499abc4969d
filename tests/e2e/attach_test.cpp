// The sysop's console program attached to running visits: the built door in a scratch door
// directory with the caller on each kind of line, and the built sprizzle-console on a terminal
// of its own, both screens rendered.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/console_client.h"
#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/picture.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

constexpr const char* kDetach = "\x1d";

// Rows of two screens cell by cell as a picture shows them: character, colours, blink (a
// blank shows its background alone); the cells that differ.
::testing::AssertionResult sameRows(const Screen& expected, const Screen& actual, int firstRow,
                                    int lastRow) {
  std::string differ;
  int count = 0;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 1; column <= 80; ++column) {
      const Cell a = expected.cell(row, column), b = actual.cell(row, column);
      const bool blank = a.text == " " && b.text == " ";
      if (a.text != b.text || (!blank && a.fg != b.fg) || a.bg != b.bg || a.blink != b.blink) {
        if (++count <= 8)
          differ += " " + std::to_string(row) + "," + std::to_string(column) + " '" + a.text +
                    "'/'" + b.text + "'";
      }
    }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << differ << "\nexpected:\n"
                                       << expected.dump() << "attached:\n"
                                       << actual.dump();
}

class Attach : public TypicalDoorTest {
 protected:
  // As a BBS starts the door: no console named, so the door has none of its own.
  static DoorOptions headless(DoorOptions options = {}) {
    options.sysopConsole = std::string();
    return options;
  }

  // The visit's socket is there once the start-up has read the drop file.
  ::testing::AssertionResult waitForSocket(DoorRun& run, int node = 1) {
    const std::string path = dir.pathOf("nodes/" + std::to_string(node) + ".sock");
    if (run.waitUntil(
            [&] {
              struct stat st {};
              return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
            },
            stepDeadline()))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no socket at " << path;
  }

  // The console with no node: it lists the running visits and exits.
  ConsoleClientOptions listOptions() {
    ConsoleClientOptions options;
    options.arguments = {dir.path()};
    return options;
  }

  ConsoleClientOptions attachOptions(int node = 1) {
    ConsoleClientOptions options;
    options.arguments = {dir.path(), std::to_string(node)};
    return options;
  }

  // The attached console shows the caller's text rows as the caller's terminal does.
  ::testing::AssertionResult showsCallersScreen(DoorRun& run, ConsoleClient& console) {
    // Both settle: the same rows on both, read after the door has gone quiet.
    const bool same =
        console.waitUntil(&run, [&] { return sameRows(run.caller(), console.screen(), 1, 23); });
    if (same) return ::testing::AssertionSuccess();
    return sameRows(run.caller(), console.screen(), 1, 23);
  }
};

TEST_F(Attach, aWholePlayIsWatchedWithChatMoreTimeAndEjectFromTheConsole) {
  DoorRun run(dir.path(), headless());
  ASSERT_TRUE(waitForSocket(run));
  ConsoleClient console(attachOptions());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(showsCallersScreen(run, console));
  // The status rows as the door draws them locally, with the detach key in a gap of row 25.
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console.screen().rowText(24) == console::typicalRow24(8);
  })) << console.screen().dump();
  EXPECT_EQ(console.screen().text(25, 51, 8), "^]Detach");
  EXPECT_TRUE(console::statusColours(console.screen(), 2));
  // A visit from a drop file has no console of its own: the attached one is the sysop's.
  EXPECT_FALSE(run.console().contains("JOHN SMITH")) << run.console().dump();

  play::DayPlayed day;
  ASSERT_TRUE(play::playDay(run, "10", "25", day));
  ASSERT_TRUE(showsCallersScreen(run, console));

  // Chat from the attached console, both ways, with the texts of a local chat.
  console.type(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at 14:0"));
  ASSERT_TRUE(console.waitForTextAt(&run, 1, 1, "Sysop CHAT active at 14:0"));
  caller.type("hi sysop");
  ASSERT_TRUE(console.waitForTextAt(&run, 3, 1, "hi sysop"));
  EXPECT_EQ(console.screen().cell(3, 1).fg, 10);
  console.type("\rhello caller");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 4, 1, "hello caller"));
  ASSERT_TRUE(showsCallersScreen(run, console));
  console.type(console::kEsc);
  ASSERT_TRUE(run.waitForBytes(run.caller(), "Sysop CHAT ended at 14:0"));
  // The caller's screen comes back, on both.
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  ASSERT_TRUE(showsCallersScreen(run, console));

  // Five minutes more, shown on the attached status line.
  const int before = console::statusTimes(console.screen()).left;
  ASSERT_GT(before, 0);
  console.type(console::kUp);
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console::statusTimes(console.screen()).left == before + 5;
  })) << console.screen().dump();

  // F8 ejects the caller: the farewell, the drop file written back, the console told.
  console.type(console::kF8);
  ASSERT_TRUE(run.waitForText(run.caller(), visit::kThankYou));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(console.waitForExit(&run), 0);
  EXPECT_NE(console.log().find("The visit has ended."), std::string::npos)
      << console.screen().dump();
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(before + 5).bytes());
  EXPECT_FALSE(dir.exists("nodes/1.sock"));
}

// The caller on each kind of line: the list names the visit, and an attached console shows the
// caller's screen, detaches with its own key and attaches again, and the caller plays on.
struct LineCase {
  const char* name;
  CallerLine line;
  const char* kind;  // as the list shows it
};

void PrintTo(const LineCase& value, std::ostream* out) { *out << value.name; }

class AttachLine : public Attach, public ::testing::WithParamInterface<LineCase> {};

TEST_P(AttachLine, isListedShownDetachedAndAttachedAgain) {
  DoorOptions options = headless();
  options.line = GetParam().line;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(waitForSocket(run));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));

  ConsoleClient list(listOptions());
  ASSERT_EQ(list.waitForExit(&run), 0) << list.screen().dump();
  ASSERT_TRUE(list.screen().contains("Node  Caller")) << list.screen().dump();
  const std::string row =
      console::placed({{5, "1"}, {7, "JOHN SMITH"}, {41, "60"}, {45, GetParam().kind}});
  EXPECT_EQ(list.screen().rowText(2), row) << list.screen().dump();

  for (int round = 0; round < 2; ++round) {
    ConsoleClient console(attachOptions());
    ASSERT_TRUE(showsCallersScreen(run, console)) << "round " << round;
    ASSERT_TRUE(console.waitUntil(&run, [&] {
      return console.screen().rowText(24) == console::typicalRow24(8);
    })) << console.screen().dump();
    console.type(kDetach);
    ASSERT_EQ(console.waitForExit(&run), 0);
    EXPECT_NE(console.log().find("Detached from node 1; the visit goes on."), std::string::npos);
  }
  // The caller noticed nothing and plays on to the end.
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
  EXPECT_FALSE(dir.exists("nodes/1.sock"));
}

INSTANTIATE_TEST_SUITE_P(Lines, AttachLine,
                         ::testing::Values(LineCase{"standardIo", CallerLine::kStdio, "stdio"},
                                           LineCase{"socket", CallerLine::kSocket, "socket"},
                                           LineCase{"device", CallerLine::kDevice, "device"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The LOCAL game: the sysop's own terminal and an attached console show the same console.
TEST_F(Attach, theLocalGameIsListedAndAttachedBesideTheSysopsTerminal) {
  DoorOptions options;
  options.arguments = {"LOCAL"};
  options.line = CallerLine::kNone;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(waitForSocket(run));
  Seat sysop = run.consoleSeat();
  ASSERT_TRUE(visit::toStatusScreen(sysop));
  ConsoleClient list(listOptions());
  ASSERT_EQ(list.waitForExit(&run), 0) << list.screen().dump();
  EXPECT_EQ(list.screen().rowText(2),
            console::placed({{5, "1"}, {7, "SysOp"}, {40, "999"}, {45, "local"}}))
      << list.screen().dump();
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return sameRows(run.console(), console.screen(), 1, 24);
  })) << sameRows(run.console(), console.screen(), 1, 24);
  // Keys from both act: the terminal's and the attached console's.
  console.type(console::kUp);
  run.typeLocal(console::kUp);
  ASSERT_TRUE(console.waitUntil(&run,
                                [&] {
                                  return console::statusTimes(run.console()).left == 1009 &&
                                         console::statusTimes(console.screen()).left == 1009;
                                }))
      << run.console().dump() << console.screen().dump();
  ASSERT_TRUE(visit::quitToTopTenQuestion(sysop));
  ASSERT_TRUE(visit::declineTopTen(sysop));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(console.waitForExit(&run), 0);
}

// The same visit twice on a standing clock, once watched from the start: the caller gets the
// very same bytes.
TEST_F(Attach, theCallerGetsTheSameBytesWhetherOrNotAConsoleIsAttached) {
  std::string seen[2];
  for (int watched = 0; watched < 2; ++watched) {
    dir.writeGameFiles("07-04-1994", 7);
    dir.writeDoorSys(doorSys);
    DoorRun run(dir.path(), headless(clockAt("1994-07-04 14:03:22")));
    ASSERT_TRUE(waitForSocket(run));
    std::optional<ConsoleClient> console;
    if (watched == 1) console.emplace(attachOptions());
    ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
    if (console) {
      ASSERT_TRUE(showsCallersScreen(run, *console));
    }
    play::DayPlayed day;
    ASSERT_TRUE(play::playDay(run, "10", "25", day));
    ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
    ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
    ASSERT_TRUE(run.expectExit(0));
    seen[watched] = run.caller().log();
  }
  EXPECT_GT(seen[0].size(), 4000u);
  EXPECT_EQ(visible(seen[0]), visible(seen[1]));
}

TEST_F(Attach, twoConsolesShowTheSameAndEachKeyActsOnce) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClient first(attachOptions());
  ConsoleClient second(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, first));
  ASSERT_TRUE(showsCallersScreen(run, second));
  const int before = console::statusTimes(first.screen()).left;
  ASSERT_GT(before, 0) << first.screen().dump();
  first.type(console::kUp);
  auto leftIs = [&](ConsoleClient& c, int minutes) {
    return c.waitUntil(&run, [&] { return console::statusTimes(c.screen()).left == minutes; });
  };
  ASSERT_TRUE(leftIs(first, before + 5)) << first.screen().dump();
  ASSERT_TRUE(leftIs(second, before + 5)) << second.screen().dump();
  second.type(console::kUp);
  ASSERT_TRUE(leftIs(first, before + 10)) << first.screen().dump();
  ASSERT_TRUE(leftIs(second, before + 10)) << second.screen().dump();
  // Each key once: no third step shows up after a while.
  run.readFor(300ms);
  first.pump();
  second.pump();
  EXPECT_EQ(console::statusTimes(first.screen()).left, before + 10);
  EXPECT_EQ(console::statusTimes(second.screen()).left, before + 10);
  // The terminal of one hangs up; the other stays attached and the visit goes on.
  first.hangUp();
  EXPECT_TRUE(first.waitForExit(&run).has_value());
  second.type(console::kDown);
  ASSERT_TRUE(leftIs(second, before + 5)) << second.screen().dump();
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(second.waitForExit(&run), 0);
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(before + 5).bytes());
}

TEST_F(Attach, aTerminalSmallerThanTheDoorsScreenIsRefused) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClientOptions options = attachOptions();
  options.rows = 24;
  ConsoleClient console(options);
  EXPECT_EQ(console.waitForExit(&run), 1);
  EXPECT_TRUE(
      console.screen().contains("this terminal is 80 x 24; attaching needs at least 80 x 25"))
      << console.screen().dump();
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Attach, theCallerHangingUpIsToldToTheConsoleWhichExits) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, console));
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(console.waitForExit(&run), 0);
  EXPECT_NE(console.log().find("The caller hung up."), std::string::npos)
      << console.screen().dump();
  EXPECT_FALSE(dir.exists("nodes/1.sock"));
}

TEST_F(Attach, theShellKeyFromAnAttachedConsoleStartsNothing) {
  DoorRun run(dir.path(), clockAt("@1994-07-04 14:03:31"));
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, console));
  const std::vector<std::string> before = play::snapshot(run.caller());
  console.type(console::kF5);
  console.type(console::kHome);  // a key after it still acts: the legend
  ASSERT_TRUE(console.waitForTextAt(&run, 25, 3, "F3=Print"));
  // Over the shell's key, which is not this console's, the legend names the detach key.
  EXPECT_EQ(console.screen().text(25, 28, 8), "^]Detach");
  EXPECT_EQ(play::snapshot(run.caller()), before);
  EXPECT_FALSE(run.caller().contains("Sysop has exited"));
  EXPECT_FALSE(run.console().contains("Sysop has exited"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Attach, theDisplayKeyBlanksTheConsoleAndBringsTheCallersScreenBack) {
  DoorRun run(dir.path(), clockAt("@1994-07-04 14:03:31"));
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, console));
  const std::vector<std::string> before = play::snapshot(run.caller());
  console.type(console::kF9);
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    for (int row = 1; row <= 25; ++row)
      if (!console.screen().rowText(row).empty()) return false;
    return true;
  })) << console.screen().dump();
  // A console attached while the display is off starts blank too.
  ConsoleClient late(attachOptions());
  ASSERT_TRUE(
      late.waitUntil(&run, [&] { return late.log().find("\x1b[2J") != std::string::npos; }));
  late.waitUntil(
      &run, [] { return false; }, Deadline(200ms));
  EXPECT_TRUE(late.screen().rowText(20).empty()) << late.screen().dump();
  console.type(console::kF9);
  ASSERT_TRUE(showsCallersScreen(run, console));
  ASSERT_TRUE(showsCallersScreen(run, late));
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console.screen().rowText(24) == console::typicalRow24(8);
  })) << console.screen().dump();
  EXPECT_EQ(play::snapshot(run.caller()), before);
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

// A raw connection to the visit's socket, as a console that sends what it likes.
class RawConnection {
 public:
  explicit RawConnection(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Reads until the far end closes, true when it did before the deadline.
  bool closedByPeer(DoorRun& run, std::string& got) {
    bool closed = false;
    run.waitUntil(
        [&] {
          pollfd p{fd_, POLLIN, 0};
          while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
              closed = true;
              break;
            }
            got.append(buffer, static_cast<size_t>(n));
          }
          return closed;
        },
        stepDeadline());
    return closed;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string message(char type, std::string_view payload) {
  std::string out(1, type);
  out += static_cast<char>(payload.size() >> 8);
  out += static_cast<char>(payload.size() & 0xFF);
  return out + std::string(payload);
}

struct BadMessage {
  const char* name;
  std::string bytes;
};

void PrintTo(const BadMessage& value, std::ostream* out) { *out << value.name; }

class AttachRefusesMessage : public Attach, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(AttachRefusesMessage, endsThatConsoleOnlyAndTheVisitGoesOn) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ConsoleClient watching(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, watching));
  RawConnection raw(dir.pathOf("nodes/1.sock"));
  ASSERT_TRUE(raw.connected());
  raw.send(GetParam().bytes);
  std::string got;
  ASSERT_TRUE(raw.closedByPeer(run, got)) << visible(got);
  EXPECT_NE(got.find("does not take"), std::string::npos) << visible(got);
  // The time left is untouched and the other console still acts.
  const int before = console::statusTimes(watching.screen()).left;
  ASSERT_GT(before, 0) << watching.screen().dump();
  watching.type(console::kUp);
  ASSERT_TRUE(watching.waitUntil(&run, [&] {
    return console::statusTimes(watching.screen()).left == before + 5;
  })) << watching.screen().dump();
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(before + 5).bytes());
}

const std::string kAttachHello = message('H', "1A");

INSTANTIATE_TEST_SUITE_P(
    Messages, AttachRefusesMessage,
    ::testing::Values(
        BadMessage{"unknownType", message('Z', "")},
        BadMessage{"keyBeforeHello", message('K', "\x00\x48")},
        BadMessage{"wrongVersion", message('H', "9A")},
        BadMessage{"oversizedKey", kAttachHello + message('K', std::string(3, 'x'))},
        BadMessage{"oversizedLength", kAttachHello + std::string("K\xff\xff", 3) + "xx"},
        BadMessage{"shellKey", kAttachHello + message('K', std::string("\x00\x3f", 2))},
        BadMessage{"unknownScan", kAttachHello + message('K', std::string("\x00\x99", 2))},
        BadMessage{"secondHello", kAttachHello + kAttachHello},
        BadMessage{"doorsOwnMessage", kAttachHello + message('S', "x")}),
    [](const auto& info) { return std::string(info.param.name); });

// A second user of the machine, made for the test when it is missing.
std::string otherUser() {
  const char* name = "sprizzle-other";
  if (::getpwnam(name) == nullptr) {
    const std::string command = std::string(
                                    "useradd --system --user-group --no-create-home "
                                    "--shell /usr/sbin/nologin ") +
                                name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || ::getpwnam(name) == nullptr) return {};
  }
  return name;
}

TEST_F(Attach, aConsoleOfAnotherUserIsRefusedEvenThroughOpenModes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  const std::string user = otherUser();
  ASSERT_FALSE(user.empty()) << "could not create a second user";
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  ::chmod(dir.path().c_str(), 0711);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.pathOf("nodes").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(dir.pathOf("nodes/1.sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ConsoleClientOptions options = attachOptions();
  options.user = user;
  {
    // As the door left them, the modes keep the other user out.
    ConsoleClient stranger(options);
    EXPECT_EQ(stranger.waitForExit(&run), 1);
    EXPECT_NE(stranger.log().find("Permission denied"), std::string::npos)
        << stranger.screen().dump();
  }
  // Opened by mistake, the kernel's word on the peer still keeps them out.
  ::chmod(dir.pathOf("nodes").c_str(), 0711);
  ::chmod(dir.pathOf("nodes/1.sock").c_str(), 0666);
  {
    ConsoleClient stranger(options);
    EXPECT_EQ(stranger.waitForExit(&run), 1);
    EXPECT_NE(stranger.log().find("Only the door's own user or root may attach."),
              std::string::npos)
        << stranger.screen().dump();
    EXPECT_FALSE(stranger.screen().contains("JOHN SMITH")) << stranger.screen().dump();
  }
  // Root still attaches, and the caller plays on.
  ConsoleClient sysop(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, sysop));
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

// A nodes/ that others could put a socket into, or that leads elsewhere, is not used: the
// visit cannot be attached to and plays as ever.
struct NodesCase {
  const char* name;
  void (*make)(const DoorDir& dir);
};

void PrintTo(const NodesCase& value, std::ostream* out) { *out << value.name; }

class AttachNodesDirectory : public Attach, public ::testing::WithParamInterface<NodesCase> {};

TEST_P(AttachNodesDirectory, thatIsNotTheDoorUsersOwnIsNotUsed) {
  GetParam().make(dir);
  DoorRun run(dir.path());
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  struct stat st {};
  EXPECT_NE(::stat(dir.pathOf("nodes/1.sock").c_str(), &st), 0);
  ConsoleClient console(attachOptions());
  EXPECT_EQ(console.waitForExit(&run), 1) << console.screen().dump();
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Directories, AttachNodesDirectory,
    ::testing::Values(NodesCase{"writableByAll",
                                [](const DoorDir& dir) {
                                  std::filesystem::create_directory(dir.pathOf("nodes"));
                                  ::chmod(dir.pathOf("nodes").c_str(), 0777);
                                }},
                      NodesCase{"aLinkElsewhere",
                                [](const DoorDir& dir) {
                                  std::filesystem::create_directory(dir.pathOf("elsewhere"));
                                  std::filesystem::create_directory_symlink(dir.pathOf("elsewhere"),
                                                                            dir.pathOf("nodes"));
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Attach, aSocketLeftByAKilledVisitIsRemovedByTheNextOnThatNode) {
  {
    DoorRun killed(dir.path());
    ASSERT_TRUE(waitForSocket(killed));
    ASSERT_TRUE(visit::toStatusScreen(killed.callerSeat()));
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.waitForExit().has_value());
  }
  ASSERT_TRUE(dir.exists("nodes/1.sock"));
  RawConnection stale(dir.pathOf("nodes/1.sock"));
  EXPECT_FALSE(stale.connected());
  // The killed visit's lock and files are the game's business; the next visit is a new one.
  dir.writeGameFiles("07-04-1994", 7);
  dir.writeDoorSys(doorSys);
  DoorRun next(dir.path());
  ASSERT_TRUE(visit::toStatusScreen(next.callerSeat()));
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(showsCallersScreen(next, console));
  ASSERT_TRUE(visit::quitToTopTenQuestion(next.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(next.callerSeat()));
  ASSERT_TRUE(next.expectExit(0));
  EXPECT_FALSE(dir.exists("nodes/1.sock"));
}

// The descriptors of the door that are sockets: its attach point and attached consoles.
std::vector<int> socketDescriptors(pid_t pid) {
  std::vector<int> fds;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0)
      fds.push_back(std::stoi(entry.path().filename().string()));
  }
  return fds;
}

// The system calls of a running program while `during` runs, one line each, as strace(1)
// writes them.
std::vector<std::string> systemCalls(DoorRun& run, const std::string& file,
                                     const std::function<void()>& during) {
  const pid_t tracer = ::fork();
  if (tracer == 0) {
    const std::string pid = std::to_string(run.pid());
    ::execl("/usr/bin/strace", "strace", "-qq", "-e", "signal=none", "-o", file.c_str(), "-p",
            pid.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // strace has taken hold once it wrote its file.
  run.waitUntil([&] { return std::filesystem::exists(file); }, stepDeadline());
  run.readFor(200ms);
  during();
  ::kill(tracer, SIGINT);
  int status = 0;
  ::waitpid(tracer, &status, 0);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The descriptor a call's first argument names, -1 for none.
int firstDescriptor(const std::string& call) {
  const size_t open = call.find('(');
  if (open == std::string::npos || open + 1 >= call.size() || !std::isdigit(call[open + 1]))
    return -1;
  return std::atoi(call.c_str() + open + 1);
}

TEST_F(Attach, nobodyAttachedCostsNoWakeUpAndNoSystemCallPerKey) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  {
    // Attached and detached again first: the console leaves nothing behind.
    ConsoleClient console(attachOptions());
    ASSERT_TRUE(showsCallersScreen(run, console));
    console.type(kDetach);
    ASSERT_EQ(console.waitForExit(&run), 0);
  }
  ASSERT_TRUE(
      run.waitUntil([&] { return socketDescriptors(run.pid()).size() == 1; }, stepDeadline()));
  const int listening = socketDescriptors(run.pid()).front();

  const std::vector<std::string> calls = systemCalls(run, dir.pathOf("calls.txt"), [&] {
    run.readFor(1500ms);  // idle at the command prompt
    caller.type("R");     // a redraw: keys, echo and a whole screen
    ASSERT_TRUE(play::waitForCommandPrompt(run));
    run.readFor(300ms);
  });
  ASSERT_FALSE(calls.empty());
  const std::string ready = "{fd=" + std::to_string(listening) + ", revents";
  int polls = 0;
  for (const std::string& call : calls) {
    // The listening socket only ever sits in the waiter's poll, which it never wakes.
    if (call.rfind("poll(", 0) == 0 || call.rfind("ppoll(", 0) == 0) {
      ++polls;
      const size_t result = call.rfind(" = ");
      EXPECT_EQ(call.find(ready, result), std::string::npos) << call;
      continue;
    }
    EXPECT_NE(firstDescriptor(call), listening) << call;
    for (const char* name : {"accept", "recv", "send", "getsockopt"})
      EXPECT_NE(call.rfind(name, 0), 0u) << call;
  }
  EXPECT_GT(polls, 0);
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

// The gallery's picture of an attached console: the sysop chats with the caller from
// sprizzle-console, the status line with its detach key under the chat. Kept in the folder
// SPRIZZLE_PICTURES names (scripts/render-screens), else in the scratch door directory.
class GalleryAttached : public Attach {};

TEST_F(GalleryAttached, chatFromAnAttachedConsole) {
  DoorRun run(dir.path(), headless());
  ASSERT_TRUE(waitForSocket(run));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ConsoleClient console(attachOptions());
  ASSERT_TRUE(showsCallersScreen(run, console));
  console.type(console::kF10);
  ASSERT_TRUE(console.waitForTextAt(&run, 1, 1, "Sysop CHAT active at 14:0"));
  caller.type("Hi! Is the lemon price going up tomorrow?");
  ASSERT_TRUE(console.waitForText(&run, "tomorrow?"));
  console.type("\rWatch the forecast: hot days sell out.");
  ASSERT_TRUE(run.waitForText(run.caller(), "sell out."));
  caller.type("\rThanks, sysop!");
  ASSERT_TRUE(console.waitForText(&run, "Thanks, sysop!"));
  ASSERT_TRUE(showsCallersScreen(run, console));
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console.screen().text(25, 51, 8) == "^]Detach";
  })) << console.screen().dump();

  const char* kept = std::getenv("SPRIZZLE_PICTURES");
  const std::filesystem::path folder = kept != nullptr && *kept != '\0'
                                           ? std::filesystem::path(kept)
                                           : std::filesystem::path(dir.pathOf("pictures"));
  std::filesystem::create_directories(folder);
  const auto path = folder / "attached-chat.png";
  writePicture(console.screen(), path.string());
  EXPECT_GT(std::filesystem::file_size(path), 100u);

  console.type(console::kEsc);
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

}  // namespace
}  // namespace e2e
