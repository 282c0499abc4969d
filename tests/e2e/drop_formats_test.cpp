// One caller per drop-file format, from the BBS's hand-over to the door's hand-back: the
// drop files in the node directory the door configuration names, the caller on port 1 (a
// pseudo-terminal), the sysop watching the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/dropfile_fixtures.h"
#include "e2e/support/file_watch.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using drop::Call;
using drop::crlfLines;
using drop::edited;
using drop::Files;
using drop::le16;
using drop::nodeFile;
using drop::withEdits;

constexpr const char* kToday = "07-04-1994";

// When the door hands the drop file back: the minutes it spent and the clock then.
struct Leaving {
  int minutesInDoor;
  int hour;
  int minute;
  std::string clock() const {
    std::string hh = std::to_string(hour);
    std::string mm = std::to_string(minute);
    return std::string(2 - hh.size(), '0') + hh + ":" + std::string(2 - mm.size(), '0') + mm;
  }
  int minutesUsed() const { return hour * 60 + minute - drop::kLogonMinuteOfDay; }
};

// The door starts in 14:03 and, in a remote visit, leaves in 14:04, a few seconds after the
// start so the test waits little for the minute to turn; a local visit leaves in the minute it
// started.
constexpr const char* kRemoteStart = "14:03:55";
constexpr const char* kRemoteClock = "@1994-07-04 14:03:55";
constexpr const char* kLocalClock = "@1994-07-04 14:03:22";
const Leaving kRemoteLeaving{1, 14, 4};
const Leaving kLocalLeaving{0, 14, 3};

std::string number(int value) { return std::to_string(value); }

// DOOR.SYS

DoorSys doorSys(Call call) {
  DoorSys d = DoorSys::typical();
  if (call == Call::kLocal) d.set(1, "COM0:");
  return d;
}

Files doorSysFiles(Call call) { return {{nodeFile("DOOR.SYS"), doorSys(call).bytes()}}; }

Files doorSysAfter(Call call, const Leaving& leaving) {
  return {{nodeFile("DOOR.SYS"), doorSys(call).rewrittenWith(60 - leaving.minutesInDoor).bytes()}};
}

// PCBOARD.SYS, with PCBOARD.DAT and the users file it names

const drop::PcboardCaller kPcboardCaller{"JANE", "JANE ROE"};
constexpr const char* kUsersFilePath = "NODE1\\USERS";

Files pcboardSysFiles(Call call) {
  return {{nodeFile("PCBOARD.SYS"), drop::pcboardSysRecord(call, kPcboardCaller)},
          {nodeFile("PCBOARD.DAT"), drop::pcboardDat(kUsersFilePath)},
          {nodeFile("USERS"), drop::usersFile()}};
}

Files pcboardSysAfter(Call call, const Leaving& leaving) {
  Files files = pcboardSysFiles(call);
  std::string& record = files[nodeFile("PCBOARD.SYS")];
  record = withEdits(record, {
                                 {54, le16(leaving.minutesUsed())},
                                 {80, "AB  "},  // trimmed and filled with blanks again
                                 {109, le16(45 - leaving.minutesInDoor)},
                             });
  return files;
}

// USERS.SYS, with PCBOARD.SYS beside it; PCBOARD.DAT found through PCBDAT

const drop::PcboardCaller kUsersSysCaller{"RICHARD", "RICHARD ROE"};

Files usersSysFiles(Call call) {
  return {{nodeFile("PCBOARD.SYS"), drop::pcboardSysRecord(call, kUsersSysCaller)},
          {nodeFile("PCBOARD.DAT"), drop::pcboardDat(kUsersFilePath)},
          {nodeFile("USERS"), drop::usersFile()},
          {nodeFile("USERS.SYS"), drop::usersSysRecord(kUsersSysCaller.fullName)}};
}

Files usersSysAfter(Call call, const Leaving& leaving) {
  Files files = usersSysFiles(call);
  std::string& pcboard = files[nodeFile("PCBOARD.SYS")];
  // This kind leaves bytes 80 to 83 as they were.
  pcboard = withEdits(pcboard,
                      {{54, le16(leaving.minutesUsed())}, {109, le16(45 - leaving.minutesInDoor)}});
  std::string& users = files[nodeFile("USERS.SYS")];
  users = withEdits(users, {{39, "\x01"}, {134, leaving.clock() + " "}});
  return files;
}

// USERS.SYS with PCBOARD.SYS beside it and nothing else, as a BBS that writes only the door
// files leaves them: no PCBOARD.DAT, no users file.

Files usersSysAloneFiles(Call call) {
  Files files = usersSysFiles(call);
  files.erase(nodeFile("PCBOARD.DAT"));
  files.erase(nodeFile("USERS"));
  return files;
}

Files usersSysAloneAfter(Call call, const Leaving& leaving) {
  Files files = usersSysAfter(call, leaving);
  files.erase(nodeFile("PCBOARD.DAT"));
  files.erase(nodeFile("USERS"));
  return files;
}

// DORINFO1.DEF

Files dorInfoFiles(Call call) {
  return {{nodeFile("DORINFO1.DEF"), crlfLines(drop::dorInfoLines(call))}};
}

Files dorInfoAfter(Call call, const Leaving& leaving) {
  return {{nodeFile("DORINFO1.DEF"),
           crlfLines(edited(drop::dorInfoLines(call),
                            {{11, " 110"}, {12, " " + number(60 - leaving.minutesInDoor)}}))}};
}

// CALLINFO.BBS

Files callInfoFiles(Call call) {
  return {{nodeFile("CALLINFO.BBS"), crlfLines(drop::callInfoLines(call))}};
}

Files callInfoAfter(Call call, const Leaving& leaving) {
  std::vector<drop::LineEdit> edits = {{5, number(40 - leaving.minutesInDoor)},
                                       {9, number(leaving.minutesUsed())}};
  // Made local by line 28, the call goes back with the speed code of a local one.
  if (call == Call::kLocal) edits.push_back({2, "5"});
  return {{nodeFile("CALLINFO.BBS"), crlfLines(edited(drop::callInfoLines(call), edits))}};
}

// CHAIN.TXT and GTUSER.BBS are only read.

Files chainTxtFiles(Call call) {
  return {{nodeFile("CHAIN.TXT"), crlfLines(drop::chainTxtLines(call))}};
}

Files chainTxtAfter(Call call, const Leaving&) { return chainTxtFiles(call); }

Files gtUserFiles(Call call) { return {{nodeFile("GTUSER.BBS"), drop::gtUserLine(call) + "\r\n"}}; }

Files gtUserAfter(Call call, const Leaving&) { return gtUserFiles(call); }

// SFDOORS.DAT

Files sfDoorsFiles(Call call) {
  return {{nodeFile("SFDOORS.DAT"), crlfLines(drop::sfDoorsLines(call))}};
}

Files sfDoorsAfter(Call call, const Leaving& leaving) {
  return {{nodeFile("SFDOORS.DAT"),
           crlfLines(edited(drop::sfDoorsLines(call),
                            {{7, number(50 - leaving.minutesInDoor)}, {27, "0"}}))}};
}

// USERINFO.DAT with its DOOR.SYS

Files userInfoFiles(Call call) {
  return {{nodeFile("DOOR.SYS"), DoorSys::typical().bytes()},
          {nodeFile("USERINFO.DAT"), crlfLines(drop::userInfoLines(call))}};
}

Files userInfoAfter(Call call, const Leaving& leaving) {
  Files files = userInfoFiles(call);
  // DOOR.SYS carries what USERINFO.DAT said instead of its own lines.
  files[nodeFile("DOOR.SYS")] = DoorSys::typical()
                                    .rewrittenWith(45 - leaving.minutesInDoor)
                                    .set(10, "ROBIN QUAIL")
                                    .set(36, "ROBBIE")
                                    .set(38, "N")
                                    .set(39, "Y")
                                    .set(43, "07/02/94")
                                    .set(44, "13:58")
                                    .bytes();
  return files;
}

// DOOR32.SYS: comm type 2 on socket 3, as a telnet BBS hands it over; comm type 0 for a
// local call. The harness names the caller's pseudo-terminal in COM1, which wins over the
// socket the file names. Nothing is written back.

std::vector<std::string> door32SysLines(Call call) {
  return {call == Call::kLocal ? "0" : "2",
          "3",
          "38400",
          "NIGHT OWL BBS 1.0",
          "17",
          "JANE PUBLIC",
          "SLYFOX",
          "110",
          "55",
          "1",
          "1"};
}

Files door32SysFiles(Call call) {
  return {{nodeFile("DOOR32.SYS"), crlfLines(door32SysLines(call))}};
}

Files door32SysAfter(Call call, const Leaving&) { return door32SysFiles(call); }

struct Format {
  const char* name;
  const char* dropFile;  // in the node directory
  const char* userName;
  const char* remoteCaller;       // the status line's "(speed) name" for the remote call
  int minutesLeft;                // when the door starts in 14:03
  bool ansiFromDropFile = false;  // the drop file says the terminal is an ANSI one
  std::vector<std::string> environment = {};
  // Lines 5 and 6 of the door configuration, for the format that names no port or node.
  std::vector<std::string> portAndNode = {};
  int node = 1;
  Files (*sample)(Call) = nullptr;
  Files (*afterExit)(Call, const Leaving&) = nullptr;
  std::vector<std::string> rewritten = {};  // files of the node directory the exit writes
};

void PrintTo(const Format& value, std::ostream* out) { *out << value.name; }

const Format kFormats[] = {
    {.name = "door32Sys",
     .dropFile = "DOOR32.SYS",
     .userName = "SLYFOX",
     .remoteCaller = "(38400) SLYFOX",
     .minutesLeft = 55,
     .sample = door32SysFiles,
     .afterExit = door32SysAfter,
     .rewritten = {}},
    {.name = "doorSys",
     .dropFile = "DOOR.SYS",
     .userName = "JOHN SMITH",
     .remoteCaller = "(38400E) JOHN SMITH",
     .minutesLeft = 60,
     .sample = doorSysFiles,
     .afterExit = doorSysAfter,
     .rewritten = {"DOOR.SYS"}},
    {.name = "pcboardSys",
     .dropFile = "PCBOARD.SYS",
     .userName = "JANE ROE",
     .remoteCaller = "(2400E) JANE ROE",
     .minutesLeft = 45,
     .sample = pcboardSysFiles,
     .afterExit = pcboardSysAfter,
     .rewritten = {"PCBOARD.SYS"}},
    {.name = "usersSys",
     .dropFile = "USERS.SYS",
     .userName = "RICHARD ROE",
     .remoteCaller = "(2400E) RICHARD ROE",
     .minutesLeft = 45,
     .environment = {"PCBDAT=NODE1\\PCBOARD.DAT"},
     .sample = usersSysFiles,
     .afterExit = usersSysAfter,
     .rewritten = {"PCBOARD.SYS", "USERS.SYS"}},
    {.name = "usersSysWithoutPcboardDat",
     .dropFile = "USERS.SYS",
     .userName = "RICHARD ROE",
     .remoteCaller = "(2400E) RICHARD ROE",
     .minutesLeft = 45,
     .sample = usersSysAloneFiles,
     .afterExit = usersSysAloneAfter,
     .rewritten = {"PCBOARD.SYS", "USERS.SYS"}},
    {.name = "dorInfo",
     .dropFile = "DORINFO1.DEF",
     .userName = "MARY MAJOR",
     .remoteCaller = "(2400) MARY MAJOR",
     .minutesLeft = 60,
     .sample = dorInfoFiles,
     .afterExit = dorInfoAfter,
     .rewritten = {"DORINFO1.DEF"}},
    {.name = "callInfo",
     .dropFile = "CALLINFO.BBS",
     .userName = "JOE BLOGGS",
     .remoteCaller = "(2400E) JOE BLOGGS",
     .minutesLeft = 40,
     .sample = callInfoFiles,
     .afterExit = callInfoAfter,
     .rewritten = {"CALLINFO.BBS"}},
    {.name = "chainTxt",
     .dropFile = "CHAIN.TXT",
     .userName = "FRED NURK",
     .remoteCaller = "(2400) FRED NURK",
     .minutesLeft = 60,
     .sample = chainTxtFiles,
     .afterExit = chainTxtAfter,
     .rewritten = {}},
    {.name = "gtUser",
     .dropFile = "GTUSER.BBS",
     .userName = "JOAN SAMPLE",
     .remoteCaller = "(2400) JOAN SAMPLE",
     // The lower of the two limits, less the eight minutes since the 13:55 logon.
     .minutesLeft = 37,
     .portAndNode = {"1", "2"},
     .node = 2,
     .sample = gtUserFiles,
     .afterExit = gtUserAfter,
     .rewritten = {}},
    {.name = "sfDoors",
     .dropFile = "SFDOORS.DAT",
     .userName = "SAM CALLER",
     .remoteCaller = "(2400E) SAM CALLER",
     .minutesLeft = 50,
     .ansiFromDropFile = true,
     .sample = sfDoorsFiles,
     .afterExit = sfDoorsAfter,
     .rewritten = {"SFDOORS.DAT"}},
    {.name = "userInfo",
     .dropFile = "USERINFO.DAT",
     .userName = "ROBIN QUAIL",
     .remoteCaller = "(38400) ROBIN QUAIL",
     .minutesLeft = 45,
     .sample = userInfoFiles,
     .afterExit = userInfoAfter,
     .rewritten = {"DOOR.SYS"}},
};

const Format& formatNamed(const std::string& name) {
  for (const Format& format : kFormats)
    if (name == format.name) return format;
  throw std::invalid_argument("no format " + name);
}

// The time left as the status line shows it, ending at column 73.
std::string minutesField(int minutes) {
  std::string digits = number(minutes);
  return std::string(3 - std::min<size_t>(3, digits.size()), ' ') + digits;
}

std::string baseName(const std::string& name) { return name.substr(name.rfind('/') + 1); }

::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                    expected.begin())
          .first -
      actual.begin());
  size_t from = at < 16 ? 0 : at - 16;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (" << actual.size() << " bytes, expected "
         << expected.size() << ")\n  actual:   ..." << visible(actual.substr(from, 48))
         << "\n  expected: ..." << visible(expected.substr(from, 48));
}

class DropFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.writeGameFiles(kToday, 7);
    std::filesystem::create_directory(dir.pathOf(drop::kNodeDir));
  }

  void handOver(const Format& format, const Files& files) {
    std::vector<std::string> config = {std::string(drop::kNodePath) + format.dropFile, kBbsName,
                                       "SYSOP NAME", "NOT USED"};
    config.insert(config.end(), format.portAndNode.begin(), format.portAndNode.end());
    dir.write("door.cfg", crlfLines(config));
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    watch = std::make_unique<FileWatch>(dir.pathOf(drop::kNodeDir));
  }

  DoorOptions options(const Format& format, const char* clock) const {
    DoorOptions o;
    o.faketime = clock;
    o.extraEnvironment = format.environment;
    return o;
  }

  // The node directory holds exactly these files, with these bytes, and the door wrote each
  // of them as often as its format's writer does: once or not at all.
  void expectNodeDirectory(const Files& expected, const std::vector<std::string>& rewritten) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) {
      names.push_back(baseName(name));
      EXPECT_TRUE(sameBytes(dir.read(name), bytes)) << name;
      bool written =
          std::find(rewritten.begin(), rewritten.end(), baseName(name)) != rewritten.end();
      EXPECT_EQ(watch->writesOf(baseName(name)), written ? 1 : 0) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.listing(drop::kNodeDir), names);
  }

  void expectAdmitted(const std::string& userName) const {
    EXPECT_EQ(dir.read("players.dat"),
              playersDat({{"JOHN DOE", kToday, 0}, {userName, kToday, 1}}));
  }

  DoorDir dir;
  std::unique_ptr<FileWatch> watch;
};

class DropFormat : public DropFiles, public ::testing::WithParamInterface<Format> {};

TEST_P(DropFormat, callerQuitsAtOnceAndTheDropFileGoesBackAMinuteLater) {
  const Format& format = GetParam();
  handOver(format, format.sample(Call::kRemote));
  DoorRun run(dir.path(), options(format, kRemoteClock));
  Seat caller = run.callerSeat();
  Screen& console = run.console();

  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // The first clear screen, then the position query the caller's terminal answered.
  const std::string opening =
      std::string(format.ansiFromDropFile ? "\x1b[1;37;40m\x1b[2J" : "\x0c") + " \x1b[6n";
  EXPECT_EQ(run.caller().log().substr(0, opening.size()), opening) << visible(run.caller().log());
  ASSERT_TRUE(run.waitForTextAt(console, 24, 3, format.remoteCaller));
  EXPECT_EQ(console.cell(24, 1).text, number(format.node));
  ASSERT_TRUE(visit::toStatusScreen(caller));
  // The minute turns while the caller looks at the status screen.
  ASSERT_TRUE(run.waitForTextAt(console, 25, 71, minutesField(format.minutesLeft - 1)));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 4, 22, "Please wait while TEST BBS reloads."));
  ASSERT_TRUE(run.expectExit(0));

  expectNodeDirectory(format.afterExit(Call::kRemote, kRemoteLeaving), format.rewritten);
  expectAdmitted(format.userName);
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), format.userName, kToday, kRemoteStart));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

// A BBS's local logon relays its caller through the door's standard I/O: no sysop is at the
// door's keyboard, so the caller plays there under the drop file's name and time, with no
// status line and no sysop key, and the drop file still goes back as for the local call.
TEST_P(DropFormat, localLogonIsACallerOnStandardIoAndStillHandsTheDropFileBack) {
  const Format& format = GetParam();
  handOver(format, format.sample(Call::kLocal));
  DoorOptions o = options(format, kLocalClock);
  o.line = CallerLine::kStdio;
  DoorRun run(dir.path(), o);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();

  ASSERT_TRUE(visit::untilPlayStarts(caller));
  // F10 as the caller's terminal sends it: the sysop's chat key, not this caller's.
  caller.type("\x1b[21~");
  run.readFor(300ms);
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_EQ(screen.log().find("(LOCAL)"), std::string::npos) << visible(screen.log());
  EXPECT_EQ(screen.log().find("HOME=Help"), std::string::npos);
  EXPECT_EQ(screen.log().find("CHAT"), std::string::npos);
  EXPECT_EQ(screen.rowText(24), "") << screen.dump();
  EXPECT_EQ(screen.rowText(25), "") << screen.dump();
  expectNodeDirectory(format.afterExit(Call::kLocal, kLocalLeaving), format.rewritten);
  expectAdmitted(format.userName);
  EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), format.userName, kToday, "14:03:22"));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Formats, DropFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// A drop file the door cannot take: it ends before a byte reaches the caller and leaves every
// file as the BBS wrote it.
struct Damage {
  const char* name;
  const char* format;
  std::function<void(Files&)> damage;
  std::string shown;     // on the sysop's console
  int shownColour;       // its foreground, or -1 where the format gives none
  int errorNumber;       // of the GTWICK.ERR line, or 0 where the reader refuses the file itself
  int pauseSeconds = 0;  // the message stays this long before the end
};

void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

std::function<void(Files&)> cutTo(const char* name, size_t bytes) {
  return [name, bytes](Files& files) {
    std::string& file = files.at(nodeFile(name));
    file = file.substr(0, bytes);
  };
}

std::function<void(Files&)> removed(const char* name) {
  return [name](Files& files) { files.erase(nodeFile(name)); };
}

std::function<void(Files&)> replaced(const char* name, std::string bytes) {
  return [name, bytes](Files& files) { files[nodeFile(name)] = bytes; };
}

// The same bytes on every run: a file that is no drop file at all.
std::string noise(size_t size) {
  std::string bytes;
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

// DOOR.SYS with one line changed, as a file the BBS never wrote would have it.
std::function<void(Files&)> doorSysLine(int number, std::string text) {
  return [number, text](Files& files) {
    DoorSys changed = DoorSys::parse(files.at(nodeFile("DOOR.SYS")));
    files[nodeFile("DOOR.SYS")] = changed.set(number, text).bytes();
  };
}

std::function<void(Files&)> doorSysInUtf16() {
  return [](Files& files) {
    std::string wide = "\xff\xfe";
    for (char c : files.at(nodeFile("DOOR.SYS"))) wide += std::string{c, '\0'};
    files[nodeFile("DOOR.SYS")] = wide;
  };
}

const std::string kDamagedLine = "Input Past End  Aborting.......";

const Damage kDamages[] = {
    {"doorSysTooShort", "doorSys", cutTo("DOOR.SYS", 11), "Error reading NODE1\\DOOR.SYS", -1, 0},
    {"pcboardSysTooShort", "pcboardSys", cutTo("PCBOARD.SYS", 127),
     "Error reading NODE1\\PCBOARD.SYS", -1, 0},
    {"pcboardSysRecordPastTheUsersFile", "pcboardSys",
     [](Files& files) { files[nodeFile("USERS")] = drop::usersFile(drop::kUsersFileRecord - 1); },
     "Input Past End  Aborting.......", 12, 62},
    {"usersSysBesideAShortPcboardSys", "usersSys", cutTo("PCBOARD.SYS", 127),
     "Error reading PCBOARD.SYS", -1, 0},
    {"dorInfoTooShort", "dorInfo", cutTo("DORINFO1.DEF", 11), "Error reading NODE1\\DORINFO1.DEF",
     12, 0},
    {"callInfoTooShort", "callInfo", cutTo("CALLINFO.BBS", 11), "Error reading NODE1\\CALLINFO.BBS",
     12, 0, 3},
    // CHAIN.TXT and SFDOORS.DAT have no least size: short ones read as empty lines.
    {"chainTxtMissing", "chainTxt", removed("CHAIN.TXT"), "File not found  Aborting.......", 12,
     53},
    {"gtUserShortOfFields", "gtUser",
     [](Files& files) {
       files[nodeFile("GTUSER.BBS")] = "A JOAN SAMPLE X 19200,2400 ANSI 07/01/94\r\n";
     },
     "Input Past End  Aborting.......", 12, 62},
    {"sfDoorsMissing", "sfDoors", removed("SFDOORS.DAT"), "File not found  Aborting.......", 12,
     53},
    {"door32SysCutShort", "door32Sys", cutTo("DOOR32.SYS", 30), "Input Past End  Aborting.......",
     12, 62},
    {"door32SysMinutesNotANumber", "door32Sys",
     [](Files& files) {
       std::vector<std::string> lines = door32SysLines(Call::kRemote);
       lines[8] = "FIFTY";
       files[nodeFile("DOOR32.SYS")] = crlfLines(lines);
     },
     "Illegal Function Call  Aborting.......", 12, 5},
    {"userInfoBesideAShortDoorSys", "userInfo", cutTo("DOOR.SYS", 11),
     "Error reading NODE1\\DOOR.SYS", -1, 0},
    // Files that are no drop files: damaged, whatever their name.
    {"sfDoorsEmpty", "sfDoors", replaced("SFDOORS.DAT", ""), kDamagedLine, 12, 62},
    {"chainTxtOfNoise", "chainTxt", replaced("CHAIN.TXT", noise(2000)), kDamagedLine, 12, 62},
    {"dorInfoOfNoise", "dorInfo", replaced("DORINFO1.DEF", noise(2000)), kDamagedLine, 12, 62},
    {"callInfoOfNoise", "callInfo", replaced("CALLINFO.BBS", noise(2000)), kDamagedLine, 12, 62},
    {"userInfoOfNoise", "userInfo", replaced("USERINFO.DAT", noise(2000)), kDamagedLine, 12, 62},
    {"doorSysInUtf16", "doorSys", doorSysInUtf16(), kDamagedLine, 12, 62},
    {"doorSysNameWithANul", "doorSys", doorSysLine(10, std::string("JOHN\0SMITH", 10)),
     kDamagedLine, 12, 62},
    {"doorSysEmptyName", "doorSys", doorSysLine(10, ""), kDamagedLine, 12, 62},
    {"doorSysNameOf4097Bytes", "doorSys", doorSysLine(10, std::string(4097, 'J')), kDamagedLine, 12,
     62},
    {"doorSysCommentOf1MiB", "doorSys", doorSysLine(50, std::string(1 << 20, 'x')), kDamagedLine,
     12, 62},
};

class DamagedDropFile : public DropFiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDropFile, endsTheDoorTellingTheCallerOneLineAndWritesNothing) {
  const Damage& damage = GetParam();
  const Format& format = formatNamed(damage.format);
  Files files = format.sample(Call::kRemote);
  damage.damage(files);
  handOver(format, files);
  const std::string players = dir.read("players.dat");

  auto started = std::chrono::steady_clock::now();
  DoorRun run(dir.path(), options(format, kLocalClock));
  std::optional<int> status = run.waitForExit();
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(status) << "the door did not end\n" << run.console().dump();
  EXPECT_NE(*status, 0);
  // The caller's line is the device COM1 names: the caller hears why, and nothing else.
  EXPECT_EQ(run.caller().log(), kNotSetUpLine) << visible(run.caller().log());

  Screen& console = run.console();
  auto at = console.find(damage.shown);
  ASSERT_TRUE(at) << console.dump();
  EXPECT_EQ(console.rowText(at->row), damage.shown) << console.dump();
  if (damage.shownColour >= 0) {
    EXPECT_EQ(console.cell(at->row, at->column).fg, damage.shownColour);
  }
  EXPECT_GE(took, std::chrono::seconds(damage.pauseSeconds));

  if (damage.errorNumber == 0) {
    EXPECT_FALSE(dir.exists("GTWICK.ERR"));
  } else {
    const std::regex logLine("Gatewick: ERROR #  " + number(damage.errorNumber) +
                             R"(  in Line(-\d+| \d+)  ON 07-04-1994 AT 14:03:\d\d\r\n)");
    std::string log = dir.read("GTWICK.ERR");
    EXPECT_TRUE(std::regex_match(log, logLine)) << visible(log);
  }
  expectNodeDirectory(files, {});
  EXPECT_EQ(dir.read("players.dat"), players);
  EXPECT_FALSE(dir.exists("sprzl.log"));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDropFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// DOOR32.SYS names the caller's line itself, and no COM1 is set: the socket it names (on which
// a telnet BBS negotiated before the door started, or from which it removed telnet), or, for a
// handle that is no inherited descriptor, the door's standard I/O.
struct Door32Line {
  const char* name;
  CallerLine line;
  const char* commType;
  const char* handle;
  // The caller's client speaks telnet on the socket (the BBS's raw connection).
  bool telnetClient = false;
};

void PrintTo(const Door32Line& value, std::ostream* out) { *out << value.name; }

const Door32Line kDoor32Lines[] = {
    {"rawTelnetSocket", CallerLine::kSocket, "2", "3", true},
    {"telnetFreeRelay", CallerLine::kSocket, "2", "3"},
    {"serialHandleAsDescriptor", CallerLine::kSocket, "1", "3"},
    {"handleMinusOneIsStandardIo", CallerLine::kStdio, "2", "-1"},
    {"handleNotOpenIsStandardIo", CallerLine::kStdio, "2", "7"},
};

// Telnet commands (255 and a byte 240 or above other than 255) in what the door sent.
bool holdsTelnetCommand(const std::string& wire) {
  for (size_t i = 0; i + 1 < wire.size(); ++i) {
    if (wire[i] != '\xff') continue;
    if (wire[i + 1] == '\xff') {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(wire[i + 1]) >= 240) return true;
  }
  return false;
}

class Door32SysLine : public ::testing::TestWithParam<Door32Line> {};

TEST_P(Door32SysLine, visitPlaysOnTheNamedLineAndTheFileIsLeftAsItWas) {
  const Door32Line& c = GetParam();
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.writeDoorCfg("DOOR32.SYS");
  std::vector<std::string> lines = door32SysLines(Call::kRemote);
  lines[0] = c.commType;
  lines[1] = c.handle;
  const std::string door32Sys = crlfLines(lines);
  dir.write("DOOR32.SYS", door32Sys);
  DoorOptions options;
  options.line = c.line;
  // An empty COM1 is an unset one.
  options.extraEnvironment = {"COM1="};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();

  ASSERT_TRUE(visit::untilPlayStarts(caller));
  EXPECT_EQ(screen.log().substr(0, 6), "\x0c \x1b[6n") << visible(screen.log());
  // Enter as a telnet client sends it.
  caller.type("\r\n");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  caller.type("\r\n");
  ASSERT_TRUE(run.waitForTextAt(screen, 13, 45, "$1.00"));
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  if (c.telnetClient) {
    // The client's late negotiation, with option bytes that are the game's keys: not one of
    // them is a key, and the door answers none of it, since the BBS did the negotiating.
    const size_t before = screen.log().size();
    static constexpr char kLateNegotiation[] =
        "\xff\xfbQ\xff\xfd"
        "Q\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0\xff\xf1";
    run.type(std::string(kLateNegotiation, sizeof kLateNegotiation - 1));
    run.readFor(500ms);
    EXPECT_EQ(screen.log().substr(before), "") << visible(screen.log().substr(before));
    EXPECT_FALSE(screen.contains(visit::kTopTenQuestion));
  }
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_FALSE(holdsTelnetCommand(screen.log())) << visible(screen.log());
  EXPECT_EQ(dir.read("DOOR32.SYS"), door32Sys);
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", kToday, 0}, {"SLYFOX", kToday, 1}}));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Lines, Door32SysLine, ::testing::ValuesIn(kDoor32Lines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
