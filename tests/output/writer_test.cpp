#include "output/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/screen_control.h"
#include "output/status_line.h"
#include "output/text_output.h"
#include "support/fake_platform.h"

namespace {

using testing_support::FakeClock;
using testing_support::FakeConsole;
using testing_support::FakeEnvironment;
using testing_support::FakeFileSystem;
using testing_support::FakeLine;
using testing_support::FakeShell;
using testing_support::FakeWaiter;

// Every target notes into one log when it takes bytes, together with what the others
// already had then: the order is read from the log, not from three separate records.
struct SharedLog {
  std::string entries;
};

class LoggingConsole : public FakeConsole {
 public:
  explicit LoggingConsole(SharedLog& log) : log_(log) {}
  const output::ScreenMirror* mirror = nullptr;
  void write(std::string_view bytes) override {
    log_.entries += "console(mirror " + mirrorState() + ");";
    FakeConsole::write(bytes);
  }
  void newLine() override {
    log_.entries += "console-nl(mirror " + mirrorState() + ");";
    FakeConsole::newLine();
  }

 private:
  std::string mirrorState() const {
    return mirror->repaint(1, 1).find("Hello") != std::string::npos ? "has it" : "empty";
  }
  SharedLog& log_;
};

// A caller with an ANSI colour terminal on an open line, shown on the local screen.
struct Machine {
  Machine() {
    ds.ansiTerminal = -1;
    ds.ansiColor = -1;
    ds.screenDisplayOn = -1;
    ds.crlf = "\r\n";
    ds.cursorRow = 1;
    ds.cursorColumn = 1;
    line.opened = true;
    console.mirror = &kit.mirror;
    line.onSend = [this] {
      log.entries +=
          "caller(console " + std::string(console.written.empty() ? "empty" : "has it") +
          ", mirror " +
          (kit.mirror.repaint(1, 1).find("Hello") != std::string::npos ? "has it" : "empty") + ");";
    };
  }
  SharedLog log;
  FakeClock clock;
  FakeLine line;
  dropfiles::DoorState ds;
  FakeWaiter waiter{clock};
  FakeEnvironment environment;
  FakeShell shell;
  FakeFileSystem files;
  LoggingConsole console{log};
  platform::Platform sys{clock, line, console, waiter, environment, shell, files};
  output::Kit kit{ds, sys};
};

TEST(Writer, theCallerGetsATextFirstThenTheConsoleThenTheMirror) {
  Machine m;
  output::showText(m.kit, "Hello");
  EXPECT_EQ(m.log.entries, "caller(console empty, mirror empty);console(mirror empty);");
  EXPECT_NE(m.kit.mirror.repaint(1, 1).find("Hello"), std::string::npos);
  EXPECT_EQ(m.line.sent, m.console.written) << "the same rendering for the caller and the sysop";
}

TEST(Writer, aLineEndReachesTheConsoleBeforeTheCarrierHandlerRuns) {
  // A caller gone in the middle of a text: the sysop's copy is complete before the door
  // acts on the hang-up.
  Machine m;
  m.line.carrier = false;
  m.kit.carrierEventEnabled = true;
  std::string consoleWhenHandled;
  m.kit.carrierHandler = [&] { consoleWhenHandled = m.console.log; };
  output::showText(m.kit, "Hello", {.newLine = true});
  EXPECT_EQ(m.line.sent, "");
  EXPECT_NE(consoleWhenHandled.find("Hello"), std::string::npos) << consoleWhenHandled;
  EXPECT_NE(m.kit.mirror.repaint(1, 1).find("Hello"), std::string::npos);

  consoleWhenHandled.clear();
  output::newLines(m.kit, 1);
  EXPECT_TRUE(consoleWhenHandled.ends_with("{nl}")) << consoleWhenHandled;
}

TEST(Writer, aTargetSetRoutesOnlyWhereItSays) {
  using output::Target;
  struct Case {
    const char* name;
    output::Targets to;
    bool caller, console, mirror;
  };
  const std::vector<Case> cases = {
      {"caller only (a terminal probe)", Target::kCaller, true, false, false},
      {"console only (a start-up error)", Target::kConsole, false, true, false},
      {"the mirror only", Target::kMirror, false, false, true},
      {"caller and mirror", Target::kCaller | Target::kMirror, true, false, true},
      {"nobody", output::Targets(), false, false, false},
      {"everyone", Target::kCaller | Target::kConsole | Target::kMirror, true, true, true},
  };
  for (const auto& c : cases) {
    Machine m;
    output::write(m.kit, {.to = c.to, .bytes = "Hello"});
    EXPECT_EQ(m.line.sent == "Hello", c.caller) << c.name;
    EXPECT_EQ(m.console.written == "Hello", c.console) << c.name;
    EXPECT_EQ(m.kit.mirror.repaint(1, 1).find("Hello") != std::string::npos, c.mirror) << c.name;
    if (!c.caller) {
      EXPECT_EQ(m.line.sent, "") << c.name;
    }
    if (!c.console) {
      EXPECT_EQ(m.console.log, "") << c.name;
    }
  }
}

// No console at all (none named, or given up): nothing is drawn for it, not even the status
// rows, while the caller and the mirror get theirs and the time figures are still worked out.
TEST(Writer, aConsoleNobodyHasIsGivenNothing) {
  Machine m;
  m.console.detached = true;
  m.ds.minutesLeft = 60;
  m.ds.doorStartMinuteOfDay = 14 * 60;
  m.clock.set(14, 10, 0);
  output::showText(m.kit, "Hello", {.newLine = true});
  int mode = 1;
  output::statusLine(m.kit, mode);
  EXPECT_NE(m.line.sent.find("Hello"), std::string::npos);
  EXPECT_NE(m.kit.mirror.repaint(1, 1).find("Hello"), std::string::npos);
  EXPECT_EQ(m.console.log, "");
  EXPECT_EQ(m.ds.minutesInDoor, 10);
}

TEST(Writer, whoSeesTheDoorsTextFollowsTheVisitsSwitches) {
  using output::Target;
  struct Case {
    int localMode, screenDisplayOn;
    bool caller, console;
  };
  for (const Case c : {Case{0, -1, true, true}, Case{0, 0, true, false}, Case{1, -1, false, true},
                       Case{1, 0, false, false}}) {
    dropfiles::DoorState ds;
    ds.localMode = static_cast<int16_t>(c.localMode);
    ds.screenDisplayOn = static_cast<int16_t>(c.screenDisplayOn);
    const output::Targets to = output::shownTo(ds);
    EXPECT_EQ(to.has(Target::kCaller), c.caller) << c.localMode << "," << c.screenDisplayOn;
    EXPECT_EQ(to.has(Target::kConsole), c.console) << c.localMode << "," << c.screenDisplayOn;
    EXPECT_TRUE(to.has(Target::kMirror)) << "the mirror keeps the caller's screen regardless";
  }
}

TEST(Writer, eachTargetsOwnPartIsGivenOnceAndGoesNowhereElse) {
  // The caller's end (a bell) is the caller's only; a placed mirror copy and the console's
  // steps are theirs only.
  Machine m;
  output::Output out{
      .to = output::Target::kCaller | output::Target::kConsole | output::Target::kMirror,
      .bytes = "Hello",
      .callerEnd = "\a",
      .mirrorBytes = "\x1b[5;7HHello"};
  out.local.move(3, 4).output().newLine();
  output::write(m.kit, out);
  EXPECT_EQ(m.line.sent, "Hello\a");
  EXPECT_EQ(m.console.log, "{move 3,4}Hello{nl}");
  EXPECT_TRUE(m.kit.mirror.repaint(1, 1).starts_with("\x1b[5;7H"))
      << "the mirror's copy is its own, placed on row 5";
}

TEST(Writer, aScreenFilesTextEndsWithANulForTheCallerAndALineEndOnTheConsole) {
  // A page's line ends its line everywhere; a joined animation ends none for the caller and
  // the mirror, which go on where it stopped.
  struct Case {
    bool endsLine;
    std::string caller;
    const char* console;
    const char* mirrorNext;  // where the mirror puts the next text
  };
  const std::vector<Case> cases = {
      {true, std::string("Hello\0\r\n", 8), "Hello\r\n", "\x1b[2;1H"},
      {false, std::string("Hello\0", 6), "Hello\r\n", "HelloWorld"},
  };
  for (const auto& c : cases) {
    Machine m;
    output::write(m.kit, output::fileText(output::shownTo(m.ds), "Hello", c.endsLine));
    EXPECT_EQ(m.line.sent, c.caller) << c.endsLine;
    EXPECT_EQ(m.console.written, c.console) << c.endsLine;
    output::write(m.kit, {.to = output::Target::kMirror, .bytes = "World"});
    const std::string painted = m.kit.mirror.repaint(1, 1);
    EXPECT_NE(painted.find(c.mirrorNext), std::string::npos) << painted;
  }
}

}  // namespace
