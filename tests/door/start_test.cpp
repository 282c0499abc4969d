/*
 * Runs door::startDoor, and in places door::completeStartDoor or door::checkDosVersion alone,
 * against a test kit whose line, console, clock and environment can be set and read. Typically a
 * test writes a configuration file and a drop file into its directory, sets the command tail, runs
 * the start, and compares the record t.ds with what the line and console saw. An ending arrives
 * either as an exit status, with kReturned meaning that the start came back normally, or as a
 * thrown KitError. The state in t lasts for a whole test, so loops reset the parts their next case
 * depends on, or build a new kit for each case.
 */
#include "door/start.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "door/door_dir.h"
#include "errors/kit_error.h"
#include "platform/files.h"
#include "support/drop_file_kinds.h"
#include "text/text_number.h"

namespace {

using door_test::crlfLines;
using door_test::doorSysLines;
using door_test::endStatus;
using door_test::kReturned;

class StartDoor : public door_test::DoorDir {
 protected:
  // The base set-up runs before the clock is fixed at 14:03:22. Expected times derive from that
  // moment: minute of day 14 * 60 + 3 = 843, and second of day 14 * 3600 + 3 * 60 + 22 = 50602.
  void SetUp() override {
    DoorDir::SetUp();
    t.clock.set(14, 3, 22);  // on 07-04-1994
  }
  // Gives kReturned when startDoor returns, or else the status the door exits with. Tests that
  // expect a KitError go through startFails() or catch it themselves.
  int start() {
    return endStatus([&] { door::startDoor(t.kit); });
  }
  // The door configuration file DOOR.CFG naming this drop file, and the tail that names it.
  void configure(const std::string& dropFile, const std::string& tail = "DOOR.CFG") {
    // Four lines are the fewest the start-up accepts. The blanks around the board name are
    // deliberate: tests expect plain "Night Owl" in bbsName, so they also check the trimming.
    put("DOOR.CFG", crlfLines({dropFile, "  Night Owl  ", "line three", "line four"}));
    t.ds.commandTail = tail;
  }
  // A refusal before the visit leaves the caller's line closed, having told the caller one
  // plain line on it; the sent bytes are taken, so that a loop sees each refusal's own.
  void expectCallerToldNotSetUp(const std::string& context) {
    EXPECT_FALSE(t.line.isOpen()) << context;
    EXPECT_EQ(t.line.sent, "\r\nSprizzle is not set up for this node; please tell the sysop.\r\n")
        << context;
    t.line.sent.clear();
  }
  // Hands back the thrown error for closer checks. FAIL() cannot be used in a function that
  // returns a value, so a start that does not throw is recorded with ADD_FAILURE and yields an
  // error with number 0 and an empty path.
  errors::KitError startFails() {
    try {
      door::startDoor(t.kit);
    } catch (const errors::KitError& error) {
      return error;
    }
    ADD_FAILURE() << "start-up did not fail";
    return errors::KitError(0, 0, "", "");
  }
};

// No file is written here, so every field has to come from fixed values or from the clock: 14:03
// becomes "14:03" and minute 843, and 07-04-1994 becomes "070494". Some flags are set as -1 and
// others as 1, and the checks hold them to the exact value.
TEST_F(StartDoor, localWordSetsTheLocalCallerWithoutReadingAnyFile) {
  t.ds.commandTail = "LOCAL";
  ASSERT_EQ(start(), kReturned);
  const auto& ds = t.ds;
  EXPECT_EQ(ds.userName, "SysOp");
  EXPECT_EQ(ds.firstName, "SysOp");
  EXPECT_EQ(ds.minutesLeft, 999);
  EXPECT_EQ(ds.timesOn, 1);
  EXPECT_EQ(ds.bbsName, "Local");
  EXPECT_EQ(ds.comPortNumber, 1);
  EXPECT_EQ(ds.nodeNumber, 1);
  EXPECT_EQ(ds.localMode, 1);
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.logonTimeText, "14:03");
  EXPECT_EQ(ds.logonMinuteOfDay, 14 * 60 + 3);
  EXPECT_EQ(ds.lastCallDate, "070494");
  EXPECT_EQ(ds.connectSpeedText, "LOCAL");
  EXPECT_EQ(ds.dteRateText, "LOCAL");
  EXPECT_EQ(ds.ansiTerminal, -1);
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.dropFileKind, 0);
  EXPECT_EQ(ds.sysopKeysAllowed, 1);
  // A local game has no line: it is never opened, and so the carrier event stays off.
  EXPECT_EQ(t.line.openCount, 0);
  EXPECT_FALSE(t.kit.carrierEventEnabled);
}

TEST_F(StartDoor, everyStartSetsTheClockFieldsAndTakesTheConsole) {
  t.ds.commandTail = "LOCAL";
  // A leftover value, there to show that the start resets the field to 0.
  t.ds.timeAdjustMinutes = 7;
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.timeAdjustMinutes, 0);
  EXPECT_EQ(t.ds.crlf, "\r\n");
  EXPECT_EQ(t.ds.doorStartMinuteOfDay, 14 * 60 + 3);
  EXPECT_EQ(t.ds.lastKeySecondOfDay, 14 * 3600 + 3 * 60 + 22);
  EXPECT_EQ(t.console.resumes, 1);
  // the cleared screen, locally
  EXPECT_NE(t.console.written.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(t.line.sent, "");
}

// LOCAL starts a local game only as a word of its own; inside a path it is just letters, and
// the configuration file and the caller's drop file are read.
TEST_F(StartDoor, localOnlyAsAWordOfItsOwnStartsTheLocalGame) {
  struct TailCase {
    const char* configFile;
    const char* tail;
    bool local;
  };
  // The word counts in either letter case, before or after the path, but only between blanks or
  // the ends of the tail. "/LOCAL" and "LOCALLY" therefore fail, as does a file that is itself
  // named LOCAL.CFG.
  const std::vector<TailCase> cases = {
      {"DOOR.CFG", "DOOR.CFG LOCAL", true},
      {"DOOR.CFG", "LOCAL DOOR.CFG", true},
      {"DOOR.CFG", "DOOR.CFG local", true},
      {"DOOR.CFG", "DOOR.CFG  LOCAL  /3", true},
      {"LOCAL.CFG", "LOCAL.CFG", false},
      {"XLOCALX", "XLOCALX", false},
      {"DOOR.CFG", "DOOR.CFG LOCALLY", false},
      {"DOOR.CFG", "DOOR.CFG /LOCAL", false},
      {"USR/LOCAL/DOOR.CFG", "USR/LOCAL/DOOR.CFG", false},
  };
  for (const auto& c : cases) {
    // A fresh record keeps the previous case's user name and drop file kind from passing for this
    // one's.
    t.ds = {};
    put(c.configFile, crlfLines({"DOOR.SYS", "Night Owl", "line three", "line four"}));
    t.ds.commandTail = c.tail;
    put("DOOR.SYS", crlfLines(doorSysLines()));
    ASSERT_EQ(start(), kReturned) << c.tail;
    EXPECT_EQ(t.ds.userName, c.local ? "SysOp" : "JOHN Q PUBLIC") << c.tail;
    EXPECT_EQ(t.ds.dropFileKind, c.local ? 0 : 3) << c.tail;
    EXPECT_EQ(t.ds.localMode, c.local ? 1 : 0) << c.tail;
  }
}

// An irqVariable of nullopt leaves IRQ out of the environment altogether, which is not the same as
// setting it to an empty string.
struct IrqCase {
  const char* tail;
  std::optional<std::string> irqVariable;
  int irq;
};

TEST_F(StartDoor, interruptOptionFromTheTail) {
  // Without the variable, the single digit right after the first slash counts: "/57" gives 5, "/2
  // /9" gives 2, and "/ 5" gives 0. With %IRQ% in the tail, the whole value of the variable is
  // taken, so "11" gives 11 even though /3 follows. That needs a slash somewhere in the tail:
  // "LOCAL %IRQ%" stays at 0.
  const std::vector<IrqCase> cases = {
      {"LOCAL", "7", 0},
      {"LOCAL /5", std::nullopt, 5},
      {"LOCAL /57", std::nullopt, 5},
      {"LOCAL /X", std::nullopt, 0},
      {"LOCAL /", std::nullopt, 0},
      {"LOCAL / 5", std::nullopt, 0},
      {"LOCAL /%IRQ%", "7", 7},
      {"LOCAL /%IRQ%", std::nullopt, 0},
      {"%IRQ% LOCAL /3", "11", 11},
      {"LOCAL %IRQ%", "7", 0},
      {"local /4", std::nullopt, 4},
      {"LOCAL /2 /9", std::nullopt, 2},
  };
  for (const auto& c : cases) {
    t.ds = {};
    // Removes the IRQ value of the case before, which would otherwise reach the cases that want it
    // unset.
    t.environment.values.clear();
    if (c.irqVariable) t.environment.values["IRQ"] = *c.irqVariable;
    t.ds.commandTail = c.tail;
    ASSERT_EQ(start(), kReturned) << c.tail;
    EXPECT_EQ(t.ds.irqNumber, c.irq) << c.tail << " IRQ=" << c.irqVariable.value_or("(unset)");
  }
}

// The path runs to the first blank, so the file looked for is "DOOR.CFG/5", not the DOOR.CFG that
// configure() wrote. The interrupt option is searched for in the whole tail all the same, and is
// already stored as 5 when the start fails.
TEST_F(StartDoor, slashGluedToThePathBelongsToThePath) {
  configure("DOOR.SYS", "DOOR.CFG/5");
  const auto error = startFails();
  EXPECT_EQ(error.path(), "DOOR.CFG/5");
  EXPECT_EQ(t.ds.dropFilePath, "");
  EXPECT_EQ(t.ds.irqNumber, 5);
}

// The configuration names the drop file in lower case, while dropFilePath is expected in upper
// case. The /3 goes to irqNumber and has no effect on the port, which is opened as 2.
TEST_F(StartDoor, remoteCallThroughDoorSysOpensTheLineWithTheCarrierEventArmed) {
  configure("door.sys", "DOOR.CFG /3");
  put("DOOR.SYS", crlfLines(doorSysLines()));
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.dropFileKind, 3);
  EXPECT_EQ(t.ds.dropFilePath, "DOOR.SYS");
  EXPECT_EQ(t.ds.bbsName, "Night Owl");
  EXPECT_EQ(t.ds.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(t.ds.firstName, "JOHN");
  EXPECT_EQ(t.ds.localMode, 0);
  EXPECT_EQ(t.ds.irqNumber, 3);
  EXPECT_EQ(t.line.openCount, 1);
  EXPECT_EQ(t.line.lastPort, 2);
  EXPECT_TRUE(t.kit.carrierEventEnabled);
  // The handler must be installed as well as the event enabled; a later test calls it to end the
  // door.
  ASSERT_TRUE(t.kit.carrierHandler);
  // The terminal is not known to be ANSI yet: the caller's screen is cleared by a form feed.
  EXPECT_EQ(t.line.sent, "\f");
  EXPECT_EQ(t.ds.sysopKeysAllowed, 1);
}

struct CommandLineDropCase {
  const char* tail;
  const char* read;  // the drop file the visit is taken from
};

// The word after the configuration file names the drop file when it names one, whatever line 1
// says; the node comes from that file.
TEST_F(StartDoor, dropFileOnTheCommandLineComesBeforeTheConfigurationFile) {
  const std::vector<CommandLineDropCase> cases = {
      {"DOOR.CFG NODE5/DOOR.SYS", "NODE5/DOOR.SYS"},
      {"DOOR.CFG  NODE5/DOOR.SYS  /3", "NODE5/DOOR.SYS"},
      {"DOOR.CFG NODE5/DOOR.SYS 5 7", "NODE5/DOOR.SYS"},
      // Numbers a BBS appends, LOCALLY, an interrupt option: no drop file, line 1 counts.
      {"DOOR.CFG 5 7", "DOOR.SYS"},
      {"DOOR.CFG /3 NODE5/DOOR.SYS", "DOOR.SYS"},
      {"DOOR.CFG NODE5/DOOR.TXT", "DOOR.SYS"},
  };
  auto lines = doorSysLines();
  // Written before the lines are changed, so the two DOOR.SYS files differ in user name and node,
  // and the record shows which of them was read.
  put("DOOR.SYS", crlfLines(lines));
  lines[9] = "MARY NODE FIVE";
  lines[3] = "5";  // line 4: the node
  // The directory is created in lower case while the tails say NODE5, so the file is found only if
  // the look-up ignores case.
  put("node5/DOOR.SYS", crlfLines(lines));
  for (const auto& c : cases) {
    t.ds = {};
    // A new line for each case, since the previous start left the old one open.
    t.line = {};
    configure("DOOR.SYS", c.tail);
    ASSERT_EQ(start(), kReturned) << c.tail;
    EXPECT_EQ(t.ds.dropFilePath, c.read) << c.tail;
    EXPECT_EQ(t.ds.bbsName, "Night Owl") << c.tail;
    const bool fifth = std::string(c.read) == "NODE5/DOOR.SYS";
    EXPECT_EQ(t.ds.userName, fifth ? "MARY NODE FIVE" : "JOHN Q PUBLIC") << c.tail;
    EXPECT_EQ(t.ds.nodeNumber, fifth ? 5 : 1) << c.tail;
  }
}

// One way for the start to be refused, with the port on which the caller should be told, if there
// is one.
struct NoticeCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* tail;
  const char* configured;  // nullptr: DOOR.CFG is missing
  std::vector<std::pair<std::string, std::string>> files;
  int toldOnPort;  // 0: the caller's line is not known, and nothing is sent anywhere
};

std::string door32Sys(const char* commType, const char* handle) {
  return crlfLines(
      {commType, handle, "38400", "BBS 1.0", "17", "JANE PUBLIC", "SLYFOX", "110", "55", "1", "1"});
}

// The caller hears why the door stops only on the line the sysop's settings give them.
TEST_F(StartDoor, refusedVisitIsToldOnlyOnALineKnownToBeTheCallers) {
  // With no COM variable set, a DOOR.SYS visit is told on port 1. Naming only COM2 silences it,
  // and naming COM1 is enough even when the configuration is missing. For DOOR32.SYS the file
  // itself has to be readable: missing, cut short or without a name, it leads to no message, while
  // a good one does even if the configuration file is absent.
  const std::vector<NoticeCase> cases = {
      {"doorSysMissingOnStandardIo", {}, "DOOR.CFG", "DOOR.SYS", {}, 1},
      {"configurationMissingWithDoorSysGiven", {}, "NONE.CFG NODE5/DOOR.SYS", nullptr, {}, 1},
      {"configurationMissingNothingGiven", {}, "NONE.CFG", nullptr, {}, 0},
      {"configurationMissingCom1Named", {{"COM1", "fd:3"}}, "NONE.CFG", nullptr, {}, 1},
      {"anotherPortNamed", {{"COM2", "/dev/ttyS1"}}, "DOOR.CFG", "DOOR.SYS", {}, 0},
      {"door32SysMissing", {}, "DOOR.CFG", "DOOR32.SYS", {}, 0},
      {"door32SysCutShort",
       {},
       "DOOR.CFG",
       "DOOR32.SYS",
       {{"DOOR32.SYS", "2\r\n7\r\n38400\r\n"}},
       0},
      {"door32SysReadableConfigurationMissing",
       {},
       "NONE.CFG N5/DOOR32.SYS",
       nullptr,
       {{"n5/DOOR32.SYS", door32Sys("2", "7")}},
       1},
      {"door32SysWithoutAName",
       {},
       "DOOR.CFG",
       "DOOR32.SYS",
       {{"DOOR32.SYS", crlfLines({"2", "7", "38400", "BBS", "17", "", "", "110", "55", "1", "1"})}},
       0},
  };
  for (const auto& c : cases) {
    t.ds = {};
    t.line = {};
    t.environment.values = c.environment;
    // Files stay on disk between cases. Without these removals, a case that wants a file missing
    // would find the one its predecessor wrote. Removing a file that does not exist is not an
    // error.
    std::filesystem::remove("DOOR.CFG");
    std::filesystem::remove("DOOR32.SYS");
    if (c.configured != nullptr) put("DOOR.CFG", crlfLines({c.configured, "Night Owl", "", ""}));
    for (const auto& [name, bytes] : c.files) put(name, bytes);
    t.ds.commandTail = c.tail;
    // A refusal may be an exit status or a thrown KitError. Both count here, because the test is
    // about what the caller is told and not about how the start ends.
    bool refused = false;
    try {
      refused = start() != kReturned;
    } catch (const errors::KitError&) {
      refused = true;
    }
    EXPECT_TRUE(refused) << c.name;
    if (c.toldOnPort == 0) {
      EXPECT_EQ(t.line.openCount, 0) << c.name;
      EXPECT_EQ(t.line.sent, "") << c.name;
    } else {
      EXPECT_EQ(t.line.lastPort, c.toldOnPort) << c.name;
      expectCallerToldNotSetUp(c.name);
    }
  }
}

TEST_F(StartDoor, installedCarrierHandlerEndsTheDoorAndWritesTheDropFileBack) {
  configure("DOOR.SYS");
  put("DOOR.SYS", crlfLines(doorSysLines()));
  ASSERT_EQ(start(), kReturned);
  // With the file gone, its presence after the handler has run proves that the handler wrote it
  // again.
  std::filesystem::remove("DOOR.SYS");
  t.line.carrier = false;
  EXPECT_EQ(endStatus(t.kit.carrierHandler), 0);
  EXPECT_TRUE(exists("DOOR.SYS"));
  EXPECT_EQ(t.line.closeCount, 1);
}

// A BBS's local logon relays its caller on standard I/O: no sysop is at the door's keyboard.
TEST_F(StartDoor, dropFileAnnouncingALocalCallIsACallerOnStandardIoWithoutSysopKeys) {
  configure("DOOR.SYS");
  auto lines = doorSysLines();
  lines[0] = "COM0:";
  put("DOOR.SYS", crlfLines(lines));
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.localMode, 0);
  EXPECT_EQ(t.ds.dropFileKind, 3);
  EXPECT_EQ(t.ds.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(t.line.openCount, 1);
  // Checked with ASSERT because the lines below dereference it.
  ASSERT_TRUE(t.line.handed);
  EXPECT_EQ(t.line.handed->kind, platform::HandedLine::Kind::kStandardIo);
  EXPECT_TRUE(t.line.handed->overridesPorts);
  EXPECT_TRUE(t.line.usesStandardIo());
  EXPECT_EQ(t.ds.sysopKeysAllowed, 0);
  EXPECT_TRUE(t.console.detached);
  EXPECT_EQ(t.line.sent, "\f");
}

TEST_F(StartDoor, configurationLinesReadWithOrWithoutCarriageReturns) {
  // The same four lines with CR LF, bare LF and bare CR endings, with and without an ending after
  // the last line. Empty third and fourth lines still count as lines, and the blank after "Night
  // Owl " is trimmed.
  for (const std::string config :
       {"DOOR.SYS\r\nNight Owl\r\nthree\r\nfour", "DOOR.SYS\nNight Owl\nthree\nfour\n",
        "DOOR.SYS\r\nNight Owl \r\n\r\n\r\n", "DOOR.SYS\rNight Owl\rthree\rfour"}) {
    t.ds = {};
    t.ds.commandTail = "DOOR.CFG";
    put("DOOR.CFG", config);
    put("DOOR.SYS", crlfLines(doorSysLines()));
    ASSERT_EQ(start(), kReturned) << config;
    EXPECT_EQ(t.ds.bbsName, "Night Owl");
    EXPECT_EQ(t.ds.dropFileKind, 3);
  }
}

TEST_F(StartDoor, configurationWithFewerThanFourLinesIsInputPastEnd) {
  // In the second text the byte 0x1A, the DOS end-of-file mark, ends the input before a fourth
  // line is complete. The first text simply stops after three lines, and the last is empty.
  for (const std::string config :
       {"DOOR.SYS\r\nNight Owl\r\nthree\r\n", "DOOR.SYS\r\nNight Owl\r\nthree\r\n\x1a\r\n", ""}) {
    t.ds = {};
    t.ds.commandTail = "DOOR.CFG";
    put("DOOR.CFG", config);
    put("DOOR.SYS", crlfLines(doorSysLines()));
    const auto error = startFails();
    EXPECT_EQ(error.errorNumber(), errors::kInputPastEnd);
    EXPECT_EQ(error.path(), "DOOR.CFG");
    // A good DOOR.SYS is there, so a kind of 0 shows that the start failed before reading it.
    EXPECT_EQ(t.ds.dropFileKind, 0);
  }
}

TEST_F(StartDoor, missingConfigurationFileIsAKitErrorNamingIt) {
  struct Case {
    const char* tail;
    const char* path;
    int errorNumber;
  };
  // A missing file in an existing directory and a missing directory give different error numbers.
  // The path in the error keeps the backslash as typed and leaves out the /5 option.
  for (const auto& c :
       std::vector<Case>{{"DOOR.CFG", "DOOR.CFG", errors::kFileNotFound},
                         {"GT\\DOOR.CFG /5", "GT\\DOOR.CFG", errors::kPathNotFound}}) {
    t.ds.commandTail = c.tail;
    const auto error = startFails();
    EXPECT_EQ(error.errorNumber(), c.errorNumber) << c.tail;
    EXPECT_EQ(error.path(), c.path) << c.tail;
  }
}

TEST_F(StartDoor, configurationFoundWhateverTheCaseOfItsName) {
  // The name on disk is lower case and the tail asks for upper case, which matters on a file
  // system that tells the two apart.
  put("door.cfg", crlfLines({"DOOR.SYS", "Night Owl", "", ""}));
  put("DOOR.SYS", crlfLines(doorSysLines()));
  t.ds.commandTail = "DOOR.CFG";
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.dropFileKind, 3);
}

// A drive or dir of nullopt leaves that variable unset.
struct PathCase {
  const char* line1;
  std::optional<std::string> drive;
  std::optional<std::string> dir;
  const char* dropFilePath;
};

TEST_F(StartDoor, dropFilePathIsUpperCasedWithTheFirstVariablesSubstituted) {
  const std::vector<PathCase> cases = {
      {"  %pcbdrive%%pcbdir%door.sys  ", "Sub/", "Dir/", "Sub/Dir/DOOR.SYS"},
      {"%PCBDRIVE%%PCBDIR%door.sys", std::nullopt, std::nullopt, "DOOR.SYS"},
      {"%PCBDIR%%PCBDIR%DOOR.SYS", std::nullopt, "x/", "x/%PCBDIR%DOOR.SYS"},
      {"%PCBDRIVE%\\%PCBDRIVE%\\DOOR.SYS", "c:", std::nullopt, "c:\\%PCBDRIVE%\\DOOR.SYS"},
  };
  for (const auto& c : cases) {
    t.ds = {};
    t.environment.values.clear();
    if (c.drive) t.environment.values["PCBDRIVE"] = *c.drive;
    if (c.dir) t.environment.values["PCBDIR"] = *c.dir;
    configure(c.line1);
    try {
      door::startDoor(t.kit);
    } catch (const errors::KitError&) {
      // no drop file there: only the path matters here
    }
    // The path is stored before the reader opens the file, so it can be checked even when the
    // start has thrown.
    EXPECT_EQ(t.ds.dropFilePath, c.dropFilePath) << c.line1;
  }
}

TEST_F(StartDoor, substitutedDirectoryIsWhereTheDropFileIsRead) {
  t.environment.values["PCBDRIVE"] = "Nodes/";
  t.environment.values["PCBDIR"] = "One/";
  configure("%PCBDRIVE%%PCBDIR%DOOR.SYS");
  // The substituted path is Nodes/One/DOOR.SYS, so both directories and the file name have to be
  // matched without regard to case.
  put("nodes/one/door.sys", crlfLines(doorSysLines()));
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.dropFileKind, 3);
  EXPECT_EQ(t.ds.userName, "JOHN Q PUBLIC");
}

// With neither a path nor LOCAL, the door shows its message to the sysop, pauses three seconds and
// exits with status 1. No line is opened, so the caller is sent nothing.
TEST_F(StartDoor, emptyPathWithoutLocalIsRefusedOnTheLocalScreen) {
  t.ds.commandTail = "";
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(t.console.log,
            "{clear}{bell}{move 20,20}No Configuration file has been specified!{nl}");
  EXPECT_EQ(t.waiter.pausedMs, 3000);
  EXPECT_EQ(t.line.openCount, 0);
  EXPECT_EQ(t.line.sent, "");
}

TEST_F(StartDoor, unknownDropFileNameIsAConfigurationError) {
  // The end of the name decides: "DORINFO1.DEF.BAK" contains a known name but does not end in one,
  // and "C:\\BBS\\" has no file name at all.
  for (const std::string name : {"DOOR.TXT", "DORINFO1.DEF.BAK", "C:\\BBS\\"}) {
    t.ds = {};
    // The console log and the paused time add up from one start to the next, so both go back to
    // nothing before each name.
    t.console.log.clear();
    t.waiter.pausedMs = 0;
    configure(name);
    EXPECT_EQ(start(), 1) << name;
    std::string listed = "{bell}{nl}";
    for (const std::string& line : testing_support::kConfigurationErrorLines)
      listed += line + "{nl}";
    EXPECT_EQ(t.console.log, listed) << name;
    EXPECT_EQ(t.waiter.pausedMs, 3000) << name;
    expectCallerToldNotSetUp(name);
  }
}

// This name fits both tests, and kind 3 instead of 6 shows which one is made first.
TEST_F(StartDoor, doorSysTestComesBeforeTheDorInfoTest) {
  configure("DORINFO.DOOR.SYS");
  put("DORINFO.DOOR.SYS", crlfLines(doorSysLines()));
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.ds.dropFileKind, 3);
}

TEST_F(StartDoor, everyKnownNameReachesAReaderThatLooksForItsFile) {
  // With no file there, each reader fails on the file it was given; none is a configuration
  // error.
  for (const std::string name : {"PCBOARD.SYS", "DOOR.SYS", "CALLINFO.BBS", "CHAIN.TXT",
                                 "DORINFO1.DEF", "XDORINFO.DEF", "SFDOORS.DAT", "GTUSER.BBS"}) {
    t.ds = {};
    configure(name);
    const auto error = startFails();
    EXPECT_EQ(error.errorNumber(), errors::kFileNotFound) << name;
    EXPECT_EQ(error.path(), name);
    expectCallerToldNotSetUp(name);
  }
}

struct ReaderCase {
  const char* configured;
  std::vector<std::pair<std::string, std::string>> files;
  int kind;
};

TEST_F(StartDoor, readerIsChosenByTheEndOfTheDropFilePath) {
  const std::string doorSys = crlfLines(doorSysLines());
  // Names given with backslashes and in upper case have to find files stored under lower-case
  // directories. USERINFO.DAT needs a DOOR.SYS in the same directory as well, yet the kind ends as
  // 8, not as the 3 of the DOOR.SYS read on the way.
  const std::vector<ReaderCase> cases = {
      {"DOOR.SYS", {{"DOOR.SYS", doorSys}}, 3},
      {"BBS\\CALLINFO.BBS", {{"bbs/CALLINFO.BBS", "JOHN PUBLIC\r\n2400\r\n"}}, 4},
      {"CHAIN.TXT", {{"CHAIN.TXT", "1\r\nJOHN\r\nJOHN PUBLIC\r\n"}}, 5},
      {"DORINFO1.DEF",
       {{"DORINFO1.DEF",
         "NIGHT OWL\r\nTHE\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nPUBLIC\r\n"}},
       6},
      {"NODE\\DORINFO1.DEF",
       {{"node/dorinfo1.def", "NIGHT OWL\r\nTHE\r\nSYSOP\r\n\r\n\r\n\r\nJOHN\r\n"}},
       6},
      {"SFDOORS.DAT", {{"SFDOORS.DAT", "1\r\nJOHN PUBLIC\r\n"}}, 7},
      {"BBS\\USERINFO.DAT",
       {{"bbs/DOOR.SYS", doorSys}, {"bbs/USERINFO.DAT", "JOHN PUBLIC\r\n"}},
       8},
      {"GTUSER.BBS",
       {{"GTUSER.BBS", "A JOHN PUBLIC x 2400,2400 ANSI 01/01/94 60 60 14:00\r\n"}},
       9},
      // DOOR.SYS is tested before the DORINFO letters
      {"DORINFO.DOOR.SYS", {{"DORINFO.DOOR.SYS", doorSys}}, 3},
  };
  for (const auto& c : cases) {
    t.ds = {};
    configure(c.configured);
    for (const auto& [name, bytes] : c.files) put(name, bytes);
    ASSERT_EQ(start(), kReturned) << c.configured;
    EXPECT_EQ(t.ds.dropFileKind, c.kind) << c.configured;
    EXPECT_EQ(t.ds.dropFilePath, text::upperCase(c.configured)) << c.configured;
  }
}

// The small file can differ from the configured one: USERS.SYS leads to the PCBOARD.SYS in the
// same directory.
struct SmallFileCase {
  const char* configured;
  const char* smallFile;
  const char* shown;
  int64_t waitedMs;
};

TEST_F(StartDoor, tooSmallDropFileIsShownTheWayItsFormatShowsIt) {
  // The wording depends on the reader. PCBOARD.SYS is shown with its directory when configured
  // directly, but without it when reached through USERS.SYS. CALLINFO.BBS and DORINFO2.DEF set a
  // colour first, and only CALLINFO.BBS then waits three seconds.
  const std::vector<SmallFileCase> cases = {
      {"NODE1\\PCBOARD.SYS", "node1/PCBOARD.SYS", "{bell}Error reading NODE1\\PCBOARD.SYS{nl}", 0},
      {"NODE1\\USERS.SYS", "node1/PCBOARD.SYS", "{bell}Error reading PCBOARD.SYS{nl}", 0},
      {"DOOR.SYS", "DOOR.SYS", "{bell}Error reading DOOR.SYS{nl}", 0},
      {"CALLINFO.BBS", "CALLINFO.BBS", "{bell}{attr 12,0}Error reading CALLINFO.BBS{nl}", 3000},
      {"DORINFO2.DEF", "DORINFO2.DEF", "{bell}{attr 12,0}Error reading DORINFO2.DEF{nl}", 0},
  };
  for (const auto& c : cases) {
    // A kit of its own for each case, so that the monotonic clock starts at 0 and equals the time
    // this case waited.
    testing_support::TestKit k;
    put("DOOR.CFG", crlfLines({c.configured, "Night Owl", "", ""}));
    put(c.smallFile, "tiny");
    k.ds.commandTail = "DOOR.CFG";
    EXPECT_EQ(endStatus([&] { door::startDoor(k.kit); }), 1) << c.configured;
    EXPECT_EQ(k.console.log, c.shown) << c.configured;
    EXPECT_EQ(k.clock.monotonic, c.waitedMs) << c.configured;
    EXPECT_FALSE(k.line.isOpen()) << c.configured;
    EXPECT_EQ(k.line.sent, "\r\nSprizzle is not set up for this node; please tell the sysop.\r\n")
        << c.configured;
    // A drop file that was refused must be left as it was, although other endings of the door
    // write the drop file back.
    EXPECT_EQ(contents(c.smallFile), "tiny") << c.configured;
  }
}

TEST_F(StartDoor, keyEndsTheWaitAfterATooSmallCallInfo) {
  configure("CALLINFO.BBS");
  put("CALLINFO.BBS", "tiny");
  // The key is already waiting when the message appears, so the 3000 ms that a too small
  // CALLINFO.BBS otherwise takes shrink to 0.
  t.console.keys.push_back(" ");
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(t.clock.monotonic, 0);
  EXPECT_EQ(t.waiter.waits, 0);
}

TEST_F(StartDoor, userInfoReadsTheDoorSysBesideItFirst) {
  configure("bbs\\userinfo.dat");
  put("bbs/USERINFO.DAT", "user info");
  const auto error = startFails();
  EXPECT_EQ(error.errorNumber(), errors::kFileNotFound);
  EXPECT_EQ(error.path(), "BBS\\DOOR.SYS");
}

TEST_F(StartDoor, userInfoPathIsRestoredAfterTheDoorSysBesideItIsRead) {
  configure("bbs\\userinfo.dat");
  put("bbs/DOOR.SYS", crlfLines(doorSysLines()));
  try {
    door::startDoor(t.kit);
  } catch (const errors::KitError& error) {
    // USERINFO.DAT itself is not there
    EXPECT_EQ(error.path(), "BBS\\USERINFO.DAT");
  }
  // The user name comes from DOOR.SYS and remains even if reading USERINFO.DAT then fails. The
  // path must be back at USERINFO.DAT by that time, or the error and the record would name the
  // wrong file.
  EXPECT_EQ(t.ds.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(t.ds.dropFilePath, "BBS\\USERINFO.DAT");
  EXPECT_EQ(t.ds.savedDropFilePath, "BBS\\USERINFO.DAT");
}

struct GtUserCase {
  std::vector<std::string> extraLines;
  const char* comPortText;
  int port;
  int node;
};

TEST_F(StartDoor, gtUserTakesPortAndNodeFromTheConfigurationFile) {
  // The port text is kept exactly as written, so " 3" keeps its blank while the number becomes 3.
  // A missing line, a value below 1 or text that is no number falls back to 1: "0" and "-2" give
  // port 1 and node 1, and "COM2" gives port 1.
  const std::vector<GtUserCase> cases = {
      {{}, "", 1, 1},           {{" 3"}, " 3", 3, 1},          {{"2", "4"}, "2", 2, 4},
      {{"0", "-2"}, "0", 1, 1}, {{"COM2", "7"}, "COM2", 1, 7},
  };
  for (const auto& c : cases) {
    t.ds = {};
    std::vector<std::string> config = {"GTUSER.BBS", "Night Owl", "", ""};
    config.insert(config.end(), c.extraLines.begin(), c.extraLines.end());
    put("DOOR.CFG", crlfLines(config));
    t.ds.commandTail = "DOOR.CFG";
    try {
      door::startDoor(t.kit);
    } catch (const errors::KitError&) {
      // no GTUSER.BBS: the port and node are taken before it is read
    }
    EXPECT_EQ(t.ds.comPortText, c.comPortText);
    EXPECT_EQ(t.ds.comPortNumber, c.port);
    EXPECT_EQ(t.ds.nodeNumber, c.node);
  }
}

TEST_F(StartDoor, tooSmallDoorSysIsReportedOnTheLocalScreenAndEndsTheDoor) {
  configure("DOOR.SYS", "DOOR.CFG /4");
  put("DOOR.SYS", "COM1:\r\n");
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(t.console.log, "{bell}Error reading DOOR.SYS{nl}");
  expectCallerToldNotSetUp("DOOR.CFG /4");
  EXPECT_EQ(contents("DOOR.SYS"), "COM1:\r\n");
}

// The message names the file that was too small, with its directory, and not the USERINFO.DAT in
// the configuration.
TEST_F(StartDoor, tooSmallDoorSysBesideUserInfoNamesTheDoorSys) {
  configure("BBS\\USERINFO.DAT");
  put("bbs/DOOR.SYS", "x");
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(t.console.log, "{bell}Error reading BBS\\DOOR.SYS{nl}");
}

TEST_F(StartDoor, oldDosIsRefusedAndTheDoorExits) {
  EXPECT_EQ(endStatus([&] { door::checkDosVersion(t.kit, 2); }), 0);
  // Searching backwards from position 0 can only match at the very start, so this checks how the
  // log begins and leaves open what follows.
  EXPECT_EQ(t.console.log.rfind(
                "{bell}{clear}{nl}This program requires the use of DOS 3.x and above!!{nl}"
                "{bell}",
                0),
            0u);
  // exit finds no drop file read yet
  EXPECT_NE(t.console.log.find("Error writing System File!!"), std::string::npos);
  // Paused time accumulates in the waiter, so this is the sum of two pauses made on the way out.
  EXPECT_EQ(t.waiter.pausedMs, 3000 + 4000);
}

// Version 3 is the lowest that passes, and passing shows nothing on the console.
TEST_F(StartDoor, dosThreeOrLaterPasses) {
  EXPECT_EQ(endStatus([&] { door::checkDosVersion(t.kit, 3); }), kReturned);
  EXPECT_EQ(endStatus([&] { door::checkDosVersion(t.kit, 6); }), kReturned);
  EXPECT_EQ(t.console.log, "");
}

// What the record says after a reader ran, and how the door was started.
struct ModeCase {
  const char* tail;
  const char* connectSpeed;
  bool standardIo;
  bool interactive;
  int localMode;
  bool lineOpen;
  int sysopKeys;
  bool detached;
};

TEST_F(StartDoor, sysopKeysOnlyForTheLocalWordOrAKeyboardOfItsOwn) {
  // The LOCAL word gives the sysop keys whether or not the console is interactive, and opens no
  // line. A drop file's LOCAL speed instead means a caller on standard I/O: line open, console
  // detached, no keys. At 28800 the keys depend on an interactive console, and a line already on
  // standard I/O takes them away again.
  const std::vector<ModeCase> cases = {
      {"LOCAL", "LOCAL", false, true, 1, false, 1, false},
      {"LOCAL", "LOCAL", false, false, 1, false, 1, false},
      {"DOOR.CFG", "LOCAL", false, true, 0, true, 0, true},
      {"DOOR.CFG", "28800", false, true, 0, true, 1, false},
      {"DOOR.CFG", "28800", false, false, 0, true, 0, false},
      {"DOOR.CFG", "28800", true, true, 0, true, 0, true},
  };
  for (const auto& c : cases) {
    testing_support::TestKit k;
    k.ds.commandTail = c.tail;
    k.ds.connectSpeedText = c.connectSpeed;
    k.ds.comPortNumber = 2;
    k.ds.screenDisplayOn = -1;
    k.line.standardIo = c.standardIo;
    k.console.isInteractive = c.interactive;
    door::completeStartDoor(k.kit);
    const std::string label = std::string(c.tail) + " " + c.connectSpeed +
                              (c.standardIo ? " stdio" : "") +
                              (c.interactive ? " interactive" : "");
    EXPECT_EQ(k.ds.localMode, c.localMode) << label;
    EXPECT_EQ(k.line.isOpen(), c.lineOpen) << label;
    EXPECT_EQ(k.ds.sysopKeysAllowed, c.sysopKeys) << label;
    EXPECT_EQ(k.console.detached, c.detached) << label;
    EXPECT_EQ(k.kit.carrierEventEnabled, c.lineOpen) << label;
  }
}

// The caller's first byte goes out before the sysop's console is taken (its mode and the
// hooks that restore it), and the console's share of the cleared screen waits for it.
TEST_F(StartDoor, theCallersFirstByteGoesOutBeforeTheConsoleIsTaken) {
  configure("DOOR.SYS", "DOOR.CFG");
  put("DOOR.SYS", crlfLines(doorSysLines()));
  // The value -1 means that no byte has gone out yet. The hook records only the first send, and if
  // nothing were sent the -1 would remain and fail the check for 0.
  int resumesAtFirstByte = -1;
  t.line.onSend = [&] {
    if (resumesAtFirstByte < 0) resumesAtFirstByte = t.console.resumes;
  };
  ASSERT_EQ(start(), kReturned);
  EXPECT_EQ(t.line.sent, "\f");
  EXPECT_EQ(resumesAtFirstByte, 0);
  EXPECT_EQ(t.console.resumes, 1);
  EXPECT_NE(t.console.written.find("\x1b[2J"), std::string::npos);
}

// The door's start is the moment the start-up began, broken down only once the caller's first
// byte is out, and before a hang-up found at that byte is handled: the drop file handed back
// then counts the minutes from the start.
TEST_F(StartDoor, theStartTimeIsBrokenDownAfterTheFirstByteAndBeforeAHangUpIsHandled) {
  configure("DOOR.SYS", "DOOR.CFG");
  put("DOOR.SYS", crlfLines(doorSysLines()));
  int breakdownsAtFirstByte = -1;
  t.line.onSend = [&] {
    // The hook acts on the first send only; later bytes must not overwrite the count or move the
    // clock again.
    if (breakdownsAtFirstByte >= 0) return;
    breakdownsAtFirstByte = t.clock.breakdowns;
    // Time moves on and the carrier drops while the first byte is being sent. A start time taken
    // from the clock after this point would be minute 845 instead of 843.
    t.clock.set(14, 5, 0);
    t.line.carrier = false;
  };
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(breakdownsAtFirstByte, 0);
  EXPECT_EQ(t.ds.doorStartMinuteOfDay, 14 * 60 + 3);
  EXPECT_EQ(t.ds.lastKeySecondOfDay, 14 * 3600 + 3 * 60 + 22);
  const std::string handedBack = contents("DOOR.SYS");
  // The 58 is what remains of the sixty minutes (3600 seconds) on the line before it, after the
  // two minutes from 14:03 to 14:05.
  EXPECT_NE(handedBack.find("\r\n3600\r\n58\r\nGR\r\n"), std::string::npos) << handedBack;
}

// Whatever the start-up shows the sysop before the caller's line is open, it shows on a
// console already taken, as when the console was taken first of all.
TEST_F(StartDoor, aRefusalBeforeTheLineTakesTheConsoleBeforeShowingAnything) {
  struct Case {
    const char* name;
    std::string tail;
    std::string dropFile;
    std::string dropFileBytes;
  } cases[] = {
      {"no configuration path", "", "", ""},
      {"unknown drop-file name", "DOOR.CFG", "DOOR.TXT", ""},
      {"too small a drop file", "DOOR.CFG", "DOOR.SYS", "COM1:\r\n"},
      {"too small a CALLINFO.BBS", "DOOR.CFG", "CALLINFO.BBS", "x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.ds = {};
    // A new console for each case, so that resumes and logAtFirstResume describe this start alone.
    t.console = {};
    if (!c.dropFile.empty()) configure(c.dropFile, c.tail);
    // Set here as well because the first case skips configure(), which otherwise sets the tail.
    t.ds.commandTail = c.tail;
    if (!c.dropFileBytes.empty()) put(c.dropFile, c.dropFileBytes);
    EXPECT_EQ(start(), 1);
    EXPECT_NE(t.console.log, "");
    EXPECT_EQ(t.console.resumes, 1);
    // The log as it stood when the console was taken: empty means that nothing had been shown
    // before.
    EXPECT_EQ(t.console.logAtFirstResume, "");
  }
}

// The console is detached because the caller already gets the screen through the line, and the
// single form feed is all that is sent.
TEST_F(StartDoor, callerOnStandardIoGetsNoSecondCopyOfTheScreen) {
  t.ds.connectSpeedText = "2400";
  t.ds.comPortNumber = 1;
  t.ds.screenDisplayOn = -1;
  t.line.standardIo = true;
  door::completeStartDoor(t.kit);
  EXPECT_TRUE(t.console.detached);
  EXPECT_EQ(t.line.sent, "\f");
}

TEST_F(StartDoor, firstNameFromTheUserNameOnlyWhenTheReaderGaveNone) {
  struct Case {
    const char* userName;
    const char* firstName;
    const char* expected;
  };
  // The first name is whatever stands before the first blank. "SYSOP" has no blank and " LEADING"
  // has nothing before it, so both leave the field empty. A name the reader has already supplied,
  // such as "Jack", is kept.
  const std::vector<Case> cases = {
      {"JOHN Q PUBLIC", "", "JOHN"},
      {"SYSOP", "", ""},
      {"JOHN PUBLIC", "Jack", "Jack"},
      {" LEADING", "", ""},
  };
  for (const auto& c : cases) {
    testing_support::TestKit k;
    k.ds.userName = c.userName;
    k.ds.firstName = c.firstName;
    k.ds.connectSpeedText = "LOCAL";
    door::completeStartDoor(k.kit);
    EXPECT_EQ(k.ds.firstName, c.expected) << c.userName;
  }
}

TEST_F(StartDoor, localModeOnlyForTheLocalWordAndTheExactLocalSpeed) {
  struct Case {
    const char* tail;
    const char* speed;
    int localMode;
    bool standardIoForced;
  };
  // The speed has to be exactly "LOCAL": lower case or a trailing blank makes it an ordinary call,
  // without standard I/O being forced.
  for (const Case& c : std::vector<Case>{{"LOCAL", "LOCAL", 1, false},
                                         {"DOOR.CFG", "LOCAL", 0, true},
                                         {"DOOR.CFG", "local", 0, false},
                                         {"DOOR.CFG", "LOCAL ", 0, false},
                                         {"DOOR.CFG", "", 0, false},
                                         {"DOOR.CFG", "2400", 0, false}}) {
    testing_support::TestKit k;
    k.ds.commandTail = c.tail;
    k.ds.connectSpeedText = c.speed;
    k.ds.comPortNumber = 1;
    door::completeStartDoor(k.kit);
    const std::string label = std::string(c.tail) + " [" + c.speed + "]";
    EXPECT_EQ(k.ds.localMode, c.localMode) << label;
    // The line is opened once unless the game is local: 1 - 0 = 1 for a caller and 1 - 1 = 0 for
    // the LOCAL word.
    EXPECT_EQ(k.line.openCount, 1 - c.localMode) << label;
    EXPECT_EQ(k.line.handed && k.line.handed->overridesPorts, c.standardIoForced) << label;
  }
}

// A port that cannot be had.
class MissingPort : public testing_support::FakeLine {
 public:
  // Fails whatever the arguments are, so the device path in the error is fixed here and does not
  // come from the port number.
  void open(int, int, int, int, long, int) override {
    throw platform::IoError(ENODEV, "opening", "/dev/ttyS1");
  }
};

TEST_F(StartDoor, portThatCannotBeOpenedIsAKitError) {
  MissingPort port;
  // The platform is put together by hand so that the failing port takes the place of the usual
  // line. The record and the other devices are still those of t.
  platform::Platform sys{t.clock, port, t.console, t.waiter, t.environment, t.shell, t.files};
  output::Kit kit{t.ds, sys};
  t.ds.connectSpeedText = "28800";
  t.ds.comPortNumber = 1;
  try {
    door::completeStartDoor(kit);
    FAIL() << "no error";
  } catch (const errors::KitError& error) {
    // The platform's ENODEV has to arrive as the kit's own error number, with the device path
    // carried over.
    EXPECT_EQ(error.errorNumber(), errors::kDeviceUnavailable);
    EXPECT_EQ(error.path(), "/dev/ttyS1");
  }
  // The carrier event is not left enabled for a line that never opened.
  EXPECT_FALSE(kit.carrierEventEnabled);
}

}  // namespace
