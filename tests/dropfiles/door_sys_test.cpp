/*
 * Drives the DOOR.SYS reader and writer with the shared 52-line sample, variants of it and damaged
 * files. Most of the work is in memory: lines are edited, joined into bytes, parsed into a
 * DoorState, checked, and written out again for comparison. The writer rebuilds lines from the
 * parsed fields, so numbers, dates and switches may come back in a normalised form, and each case
 * lists those differences. Damage ends either in the too-small message or in a run-time error. The
 * final tests use real files and paths in a scratch directory.
 */
#include "dropfiles/door_sys.h"

#include <gtest/gtest.h>

#include <functional>

#include "door_sys_sample.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using dropfiles_test::crlfLines;
using dropfiles_test::edited;
using dropfiles_test::LineEdit;

// A copy at file level, built before the tables below that are derived from it; it must stay above
// them.
const std::vector<std::string> kSample = dropfiles_test::doorSysSample();

// What the writer changes in the sample: the date's separators, and the minutes left at exit
// (the caller spent 10 of the 60 minutes in the door).
const std::vector<LineEdit> kSampleWrittenBack = {{17, "03-14-88"}, {19, "50"}};

TEST(DoorSys, sampleFillsEveryFieldOfItsLines) {
  DoorState ds;
  ds.dropFilePath = "DOOR.SYS";
  dropfiles::parseDoorSys(ds, crlfLines(kSample));
  EXPECT_EQ(ds.dropFileKind, 3);
  EXPECT_EQ(ds.comPortText, "COM2:");
  EXPECT_EQ(ds.comPortNumber, 2);
  EXPECT_EQ(ds.baudText, "19200");
  EXPECT_EQ(ds.connectSpeedText, "19200");
  EXPECT_EQ(ds.dataBits, 8);
  EXPECT_EQ(ds.nodeNumber, 1);
  EXPECT_EQ(ds.dteRateText, "38400");
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.printerOn, 0);
  EXPECT_EQ(ds.pageBellOn, -1);
  EXPECT_EQ(ds.callerAlarmOn, 0);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  EXPECT_EQ(ds.homePhone, "217-555-1212");
  EXPECT_EQ(ds.dataPhone, "217-555-3434");
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.timesOn, 42);
  EXPECT_EQ(ds.lastCallDate, "03-14-88");
  EXPECT_EQ(ds.secondsLeftText, "3600");
  EXPECT_EQ(ds.minutesLeft, 60);
  EXPECT_EQ(ds.graphicsModeText, "GR");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.pageLength, 24);
  EXPECT_EQ(ds.expertModeText, "Y");
  EXPECT_EQ(ds.conferencesText, "1,2,3");
  EXPECT_EQ(ds.conferenceExitedText, "2");
  EXPECT_EQ(ds.expirationDateText, "12/31/99");
  EXPECT_EQ(ds.userRecordNumber, 17);
  EXPECT_EQ(ds.defaultProtocolText, "Z");
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalDownloads, 9);
  EXPECT_EQ(ds.dailyDownloadK, 100);
  EXPECT_EQ(ds.dailyDownloadMaxK, 5000);
  EXPECT_EQ(ds.birthDateText, "01/02/60");
  EXPECT_EQ(ds.mainDirPath, "C:\\BBS\\MAIN");
  EXPECT_EQ(ds.genDirPath, "C:\\BBS\\GEN");
  EXPECT_EQ(ds.sysopName, "SYSOP NAME");
  EXPECT_EQ(ds.aliasName, "JD");
  EXPECT_EQ(ds.eventTimeText, "02:00");
  EXPECT_EQ(ds.errorCorrecting, 1);
  EXPECT_EQ(ds.ansiInNgText, "Y");
  EXPECT_EQ(ds.recordLockingText, "N");
  EXPECT_EQ(ds.defaultColor, 7);
  EXPECT_EQ(ds.timeCredits, 0);
  EXPECT_EQ(ds.lastNewScanDate, "03/13/88");
  EXPECT_EQ(ds.logonTimeText, "14:32");
  EXPECT_EQ(ds.logonMinuteOfDay, 872);
  EXPECT_EQ(ds.lastCallTimeText, "10:00");
  EXPECT_EQ(ds.maxDailyFiles, 20);
  EXPECT_EQ(ds.filesToday, 3);
  EXPECT_EQ(ds.totalKUploaded, 120);
  EXPECT_EQ(ds.totalKDownloaded, 340);
  EXPECT_EQ(ds.userComment, "A COMMENT");
  EXPECT_EQ(ds.doorsOpened, 4);
  EXPECT_EQ(ds.messagesLeft, 6);
  // The full name is not split by the parser; the first name is still empty after it.
  EXPECT_TRUE(ds.firstName.empty());
}

// Both lists are edits to the sample, unlike whole files, because a DOOR.SYS short of 52 lines is
// refused and has no round trip.
struct RoundTripCase {
  const char* name;
  std::vector<LineEdit> in;
  std::function<void(const DoorState&)> check;
  std::vector<LineEdit> out;  // lines the writer puts back differently, beyond the sample's
};

const RoundTripCase kRoundTrips[] = {
    {"the sample as it is", {}, [](const DoorState&) {}, {}},
    {"a name of 4096 bytes is the longest line",
     {{10, std::string(4096, 'N')}},
     [](const DoorState& ds) { EXPECT_EQ(ds.userName, std::string(4096, 'N')); },
     {}},
    {"COM2: is port 2 and keeps the speed",
     {{1, "COM2:"}, {2, "2400"}},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.comPortNumber, 2);
       EXPECT_EQ(ds.connectSpeedText, "2400");
     },
     {}},
    {"COM0: is a local call",
     {{1, "COM0:"}},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.comPortNumber, 0);
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.baudText, "19200");
     },
     {}},
    {"COM2 without the colon is a local call",
     {{1, "COM2"}},
     [](const DoorState& ds) {
       // The colon is required in this format; CALLINFO.BBS accepts the same COM2 as port 2.
       EXPECT_EQ(ds.comPortNumber, 0);
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
     },
     {}},
    {"com1: in lower case is a local call",
     {{1, "com1:"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); },
     {}},
    {"a lower-case y is no and goes back as N",
     {{6, "y"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.screenDisplayOn, 0); },
     {{6, "N"}}},
    {"a number between blanks with a leading zero",
     {{15, "  0110  "}},
     [](const DoorState& ds) { EXPECT_EQ(ds.securityLevel, 110); },
     {{15, "110"}}},
    {"digits followed by letters",
     {{3, "8N1"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.dataBits, 8); },
     {{3, "8"}}},
    {"letters alone read as 0",
     {{21, "abc"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.pageLength, 0); },
     {{21, "0"}}},
    {"blanks alone are empty and 0",
     {{26, "   "}, {50, "   "}},
     [](const DoorState& ds) {
       // A blank line is empty once trimmed, and an empty number reads as 0. The two go back
       // differently: the number as 0, the text as an empty line.
       EXPECT_EQ(ds.userRecordNumber, 0);
       EXPECT_EQ(ds.userComment, "");
     },
     {{26, "0"}, {50, ""}}},
    {"halves round to the even neighbour",
     {{4, "2.5"}, {16, "3.5"}},
     [](const DoorState& ds) {
       // Rounding up at every half would give 3 for 2.5; going to the even neighbour gives 2,
       // while 3.5 goes up to 4.
       EXPECT_EQ(ds.nodeNumber, 2);
       EXPECT_EQ(ds.timesOn, 4);
     },
     {{4, "2"}, {16, "4"}}},
    {"a negative level stays negative",
     {{15, "-10"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.securityLevel, -10); },
     {}},
    {"a number too large for its field is held at the field's limit",
     {{15, "99999999999"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.securityLevel, 2147483647); },
     {{15, "2147483647"}}},
    {"a four-digit year becomes two",
     {{17, "03/14/1988"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.lastCallDate, "03-14-88"); },
     {}},
    {"a date too short keeps what it has",
     {{17, "3"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.lastCallDate, "3--3"); },
     {{17, "3--3"}}},
    {"only GR is colour",
     {{20, "gr"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, 0); },
     {}},
    {"no error correction",
     {{38, "N"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.errorCorrecting, 0); },
     {}},
    {"texts keep their own bytes, NUL and high characters too",
     {{10, std::string("J\x01HN \x8e\xff")}, {50, "  padded comment  "}},
     [](const DoorState& ds) {
       // Control and high bytes pass through unconverted; only the blanks around the comment are
       // lost.
       EXPECT_EQ(ds.userName, std::string("J\x01HN \x8e\xff"));
       EXPECT_EQ(ds.userComment, "padded comment");
     },
     {{50, "padded comment"}}},
};

TEST(DoorSys, roundTripChangesOnlyWhatTheDoorOwns) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> in = edited(kSample, c.in);
    DoorState ds;
    ds.dropFilePath = "DOOR.SYS";
    dropfiles::parseDoorSys(ds, crlfLines(in));
    c.check(ds);
    ds.timeLeftMinutes = 50;
    std::vector<std::string> out = edited(edited(in, kSampleWrittenBack), c.out);
    EXPECT_EQ(dropfiles::doorSysBytes(ds), crlfLines(out));
  }
}

// Each switch is set to the opposite of what the sample says, so a writer that echoed the old text
// would fail on all of them. A time left of 0 must go out as 0 and not fall back to the 60 minutes
// read.
TEST(DoorSys, writerWritesTheSwitchesAsTheSysopLeftThem) {
  DoorState ds;
  ds.dropFilePath = "DOOR.SYS";
  dropfiles::parseDoorSys(ds, crlfLines(kSample));
  ds.screenDisplayOn = 0;
  ds.printerOn = -1;
  ds.pageBellOn = 0;
  ds.callerAlarmOn = -1;
  ds.errorCorrecting = 0;
  ds.timeLeftMinutes = 0;
  EXPECT_EQ(dropfiles::doorSysBytes(ds),
            crlfLines(edited(
                kSample,
                {{6, "N"}, {7, "Y"}, {8, "N"}, {9, "Y"}, {17, "03-14-88"}, {19, "0"}, {38, "N"}})));
}

TEST(DoorSys, lineEndsOfThisSideAndATrailingCtrlZReadAsCrLf) {
  std::string lf, cr;
  // The comma operator keeps both additions in the loop body, giving one file with bare line feeds
  // and one with bare carriage returns.
  for (const auto& line : kSample) lf += line + "\n", cr += line + "\r";
  for (const std::string& bytes : {lf, cr, crlfLines(kSample) + "\x1a"}) {
    DoorState ds;
    dropfiles::parseDoorSys(ds, bytes);
    EXPECT_EQ(ds.userName, "JOHN DOE");
    EXPECT_EQ(ds.messagesLeft, 6);
  }
}

TEST(DoorSys, lastLineWithoutItsLineEndStillCounts) {
  std::string bytes = crlfLines(kSample);
  bytes.resize(bytes.size() - 2);
  DoorState ds;
  dropfiles::parseDoorSys(ds, bytes);
  EXPECT_EQ(ds.messagesLeft, 6);
}

// Carries raw bytes instead of lines, since much of this damage lies in line ends, NUL bytes or
// length and could not be expressed as a list of texts.
struct DamagedCase {
  const char* name;
  std::string bytes;
  int errorNumber;  // 0: the too-small message
};

// Returns joined bytes with a line end after the last line, so results can be concatenated
// directly. The count may be at most 52.
std::string firstLines(int count) {
  return crlfLines(std::vector<std::string>(kSample.begin(), kSample.begin() + count));
}

// Twelve bytes is the boundary: "COM1:", a line end and "2400" make 5 + 2 + 4 = 11 and count as
// too small, and one more digit moves the file on to the line check. A Ctrl-Z ends the file
// wherever it stands, so 52 good lines behind one do not help. The limit of 4096 bytes holds for
// surplus lines too, as the last entry shows.
const DamagedCase kDamaged[] = {
    {"an empty file", "", 0},
    {"eleven bytes", "COM1:\r\n2400", 0},
    {"twelve bytes in two lines", "COM1:\r\n24000", errors::kInputPastEnd},
    {"51 lines", firstLines(51), errors::kInputPastEnd},
    {"a Ctrl-Z after line 30", firstLines(30) + "\x1a" + firstLines(52), errors::kInputPastEnd},
    {"binary garbage without line ends", std::string(5000, '\xb2'), errors::kInputPastEnd},
    {"NUL bytes only", std::string(300, '\0'), errors::kInputPastEnd},
    {"one NUL among 52 good lines",
     [] {
       // The file has its full 52 lines, so the single NUL is the sole reason for refusing it.
       std::string bytes = firstLines(52);
       bytes.insert(bytes.size() / 2, 1, '\0');
       return bytes;
     }(),
     errors::kInputPastEnd},
    {"UTF-16 with its byte-order mark",
     [] {
       std::string wide = "\xff\xfe";
       // Puts a zero byte after each character, the little-endian order that the two leading bytes
       // announce. The braces matter: they make a string of these two characters, where
       // parentheses would mean a repeat count.
       for (char c : firstLines(52)) wide += std::string{c, '\0'};
       return wide;
     }(),
     errors::kInputPastEnd},
    {"a comment of 100000 bytes",
     [] {
       std::string bytes = firstLines(49);
       return bytes + std::string(100000, 'x') + "\r\n" + firstLines(52).substr(bytes.size());
     }(),
     errors::kInputPastEnd},
    {"a line of 4097 bytes after the 52", firstLines(52) + std::string(4097, 'N') + "\r\n",
     errors::kInputPastEnd},
};

// Each handler also checks the expected number, so a failure of the wrong kind is reported: the
// first accepts just the cases marked 0, the second compares with the run-time error.
TEST(DoorSys, damagedFilesEndInTheMessageOrARunTimeError) {
  for (const auto& c : kDamaged) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    ds.dropFilePath = "C:\\BBS\\DOOR.SYS";
    try {
      dropfiles::parseDoorSys(ds, c.bytes);
      ADD_FAILURE() << "read without a failure";
    } catch (const dropfiles::TooSmallFile& e) {
      EXPECT_EQ(c.errorNumber, 0);
      EXPECT_STREQ(e.what(), "Error reading C:\\BBS\\DOOR.SYS");
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), c.errorNumber);
      EXPECT_EQ(e.errorLine(), dropfiles::kReadDoorSysLine);
      EXPECT_EQ(e.path(), "C:\\BBS\\DOOR.SYS");
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos);
    }
  }
}

using DoorSysFile = dropfiles_test::ScratchDir;

// The path uses backslashes and capitals while the directories and the file are in lower case, so
// both separators and case have to be resolved at each level.
TEST_F(DoorSysFile, readAndWriteBackFindTheFileWhateverItsCase) {
  std::filesystem::create_directories("bbs/node1");
  put("bbs/node1/door.sys", crlfLines(kSample));
  DoorState ds;
  ds.dropFilePath = "BBS\\NODE1\\DOOR.SYS";
  dropfiles::readDoorSys(ds, files);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  ds.timeLeftMinutes = 50;
  dropfiles::writeDoorSys(ds, files);
  EXPECT_EQ(contents("bbs/node1/door.sys"), crlfLines(edited(kSample, kSampleWrittenBack)));
  // One entry in the directory means the write replaced the file and left neither a second
  // spelling nor a temporary file behind. The empty braces become a default directory_iterator,
  // which is the end of the range.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("bbs/node1"), {}), 1);
}

// Reading and writing report under their own line numbers, and a missing file is told apart from a
// missing directory by the error number.
TEST_F(DoorSysFile, missingFileOrDirectoryIsARunTimeError) {
  DoorState ds;
  ds.dropFilePath = "DOOR.SYS";
  try {
    dropfiles::readDoorSys(ds, files);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadDoorSysLine);
  }
  // The write runs on a state that was never filled, as the failure expected here comes from the
  // path and not from the contents.
  ds.dropFilePath = "NOWHERE\\DOOR.SYS";
  try {
    dropfiles::writeDoorSys(ds, files);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kPathNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kWriteDoorSysLine);
  }
}

}  // namespace
