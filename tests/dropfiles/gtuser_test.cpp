/*
 * Checks the reader of the one-line GTUSER drop file, which splits its first line at the blanks
 * and fills a DoorState. Most tests call parseGtUser on a string with a fixed wall time, since the
 * minutes left depend on the time passed since the logon; the last one goes through readGtUser
 * with a scratch file and a fake clock. Lines with too few fields must end in a KitError that
 * carries the error number, the line and the path.
 */
#include "dropfiles/gtuser.h"

#include <gtest/gtest.h>

#include <functional>

#include "../support/fake_platform.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

// Ten fields parted by nine blanks: security character, first and last name, a field no test
// checks, speeds, graphics, last call date, two time limits and the logon time.
const std::string kSample = "Z JOHN DOE X 19200,2400 ANSI 07/03/94 60 45 10:00\r\n";
const platform::WallTime kDoorStart{1994, 7, 4, 10, 15, 0, 0};

TEST(GtUser, sampleFillsItsFields) {
  DoorState ds;
  // The line names no port, so the parser must leave this value alone; the check for 2 at the end
  // would catch an overwrite.
  ds.comPortNumber = 2;  // from the door configuration, before the reader
  dropfiles::parseGtUser(ds, kSample, kDoorStart);
  EXPECT_EQ(ds.dropFileKind, 9);
  EXPECT_EQ(ds.securityLevel, 27);
  EXPECT_EQ(ds.firstName, "JOHN");
  EXPECT_EQ(ds.lastName, "DOE");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.dteRateText, "19200");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.lastCallDate, "07/03/94");
  EXPECT_EQ(ds.logonTimeText, "10:00");
  EXPECT_EQ(ds.logonMinuteOfDay, 600);
  EXPECT_EQ(ds.minutesLeft, 30);  // the smaller limit, less the 15 minutes since the logon
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.comPortNumber, 2);
}

TEST(GtUser, securityCharacterGivesTheLevel) {
  // The level is 62 less the character's place in the run 0-9, A-Z, a-z: Z is at place 35, so 62 -
  // 35 = 27. A character outside that run gives 63, the byte above 127 included.
  const std::pair<char, int32_t> cases[] = {{'0', 62}, {'5', 57}, {'9', 53}, {'A', 52},   {'Z', 27},
                                            {'a', 26}, {'z', 1},  {'#', 63}, {'\xe9', 63}};
  for (const auto& [c, level] : cases) EXPECT_EQ(dropfiles::gtUserSecurityLevel(c), level) << c;
}

struct GtUserCase {
  const char* name;
  std::string line;
  platform::WallTime now;
  std::function<void(const DoorState&)> check;
};

// In the midnight case 23:50 to 00:05 counts as 15 minutes, so the smaller limit of 45 leaves 30;
// a plain subtraction would give a negative span.
const GtUserCase kCases[] = {
    {"a last name of ; is a blank", "5 JOHN ; X 2400 ANSI 07/03/94 60 45 10:00", kDoorStart,
     [](const DoorState& ds) {
       EXPECT_EQ(ds.securityLevel, 57);
       EXPECT_EQ(ds.lastName, " ");
       // JOHN, the joining blank and the blank that stands for the last name make two blanks at
       // the end.
       EXPECT_EQ(ds.userName, "JOHN  ");
       EXPECT_EQ(ds.connectSpeedText, "2400");
       // Without a comma the whole field is the connection speed and the DTE rate stays empty.
       EXPECT_EQ(ds.dteRateText, "");
     }},
    {"LOCAL in the speed is a local call", "# A B X 19200,LOCAL NONE 07/03/94 60 45 10:00",
     kDoorStart,
     [](const DoorState& ds) {
       EXPECT_EQ(ds.securityLevel, 63);
       EXPECT_EQ(ds.dteRateText, "19200");
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.ansiColor, 0);
     }},
    {"only ANSI in capitals is colour", "a A B X 2400 ansi 07/03/94 60 45 10:00", kDoorStart,
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, 0); }},
    {"a logon before midnight read after it counts across midnight",
     "a A B X 2400 ANSI 07/03/94 60 45 23:50", platform::WallTime{1994, 7, 5, 0, 5, 0, 0},
     [](const DoorState& ds) { EXPECT_EQ(ds.minutesLeft, 30); }},
    {"blanks around the line are dropped", "   a A B X 2400 ANSI 07/03/94 90 120 10:00   ",
     kDoorStart,
     [](const DoorState& ds) {
       EXPECT_EQ(ds.securityLevel, 26);
       // Here the first limit is the smaller one: 90 less the 15 minutes since 10:00 is 75, so the
       // parser cannot simply take the second.
       EXPECT_EQ(ds.minutesLeft, 75);
     }},
    {"only the first line counts", "a A B X 2400 ANSI 07/03/94 60 45 10:00\r\nZ C D", kDoorStart,
     [](const DoorState& ds) { EXPECT_EQ(ds.firstName, "A"); }},
};

TEST(GtUser, fieldsAreFoundByTheirBlanks) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    dropfiles::parseGtUser(ds, c.line, c.now);
    c.check(ds);
  }
}

TEST(GtUser, damagedLinesAreARunTimeError) {
  // Each input yields fewer than the ten fields needed. Eight blanks make only nine fields, with
  // the logon time missing, and a leading Ctrl-Z ends the text before the otherwise complete line.
  const std::pair<const char*, std::string> cases[] = {
      {"an empty file", ""},
      {"a line of blanks", "     \r\n"},
      {"eight blanks", "Z JOHN DOE X 2400 ANSI 07/03/94 60 45"},
      {"one field", "Z"},
      {"binary garbage", std::string(2000, '\xff')},
      {"NUL bytes", std::string(50, '\0')},
      {"a Ctrl-Z first", "\x1aZ JOHN DOE X 2400 ANSI 07/03/94 60 45 10:00"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    DoorState ds;
    // The parser gets only bytes, so the path reported in the error has to come from the state.
    ds.dropFilePath = "GTUSER.BBS";
    try {
      dropfiles::parseGtUser(ds, bytes, kDoorStart);
      ADD_FAILURE();
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), errors::kInputPastEnd);
      EXPECT_EQ(e.errorLine(), dropfiles::kReadGtUserLine);
      EXPECT_EQ(e.path(), "GTUSER.BBS");
    }
  }
}

using GtUserFile = ScratchDir;

TEST_F(GtUserFile, readsTheFileWithTheClockGiven) {
  put("gtuser.bbs", kSample);
  testing_support::FakeClock clock;
  // Twenty minutes after the logon at 10:00 leaves 45 - 20 = 25, which shows that the time comes
  // from the clock handed in.
  clock.set(10, 20, 0);
  DoorState ds;
  ds.dropFilePath = "GTUSER.BBS";
  dropfiles::readGtUser(ds, files, clock);
  EXPECT_EQ(ds.minutesLeft, 25);
  std::filesystem::remove("gtuser.bbs");
  try {
    dropfiles::readGtUser(ds, files, clock);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
  }
}

}  // namespace
