#include "dropfiles/pcboard_sys.h"

#include <gtest/gtest.h>

#include <functional>

#include "../support/fake_platform.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "pcboard_fixture.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

// A case edits the sample with in, inspects the parsed state with check, and lists in out what
// must differ from the edited input beyond the two time fields the round trip itself changes.
struct PcboardCase {
  const char* name;
  std::vector<ByteEdit> in;
  std::function<void(const DoorState&)> check;
  std::vector<ByteEdit> out;  // bytes the writer puts back differently
};

// An empty out means the edited bytes must come back as they were, even where the parsed field was
// changed: "local" is read as LOCAL, yet stays in lower case in the record. The allowance is a
// signed 16-bit count of kilobytes, so -3 gives -3 * 1024 = -3072. A node byte of C8 must be read
// unsigned to give 200.
const PcboardCase kPcboardCases[] = {
    {"the sample as it is", {}, [](const DoorState&) {}, {}},
    {"switches read as yes for -1 only",
     {{0, " 0-1 1-1"}},
     [](const DoorState& ds) {
       // The edit splits into " 0", "-1", " 1" and "-1". The third is neither of the usual forms,
       // counts as off and is written back as " 0".
       EXPECT_EQ(ds.screenDisplayOn, 0);
       EXPECT_EQ(ds.printerOn, -1);
       EXPECT_EQ(ds.pageBellOn, 0);
       EXPECT_EQ(ds.callerAlarmOn, -1);
     },
     {{4, " 0"}}},
    {"a blank sysop flag is empty and goes back blank",
     {{8, " "}},
     [](const DoorState& ds) { EXPECT_EQ(ds.sysopFlagText, ""); },
     {}},
    {"a graphics character other than Y is no colour, written back N",
     {{11, "y"}},
     [](const DoorState& ds) {
       // The comparison is case-sensitive, so a small y loses colour, and the writer stores the N
       // that was parsed instead of the original byte.
       EXPECT_EQ(ds.graphicsModeText, "N");
       EXPECT_EQ(ds.ansiColor, 0);
     },
     {{11, "N"}}},
    {"error correction is yes for -1",
     {{9, " 0"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.errorCorrecting, 0); },
     {}},
    {"a negative allowance survives the kilobyte conversion",
     {{63, le16(-3)}},
     [](const DoorState& ds) { EXPECT_EQ(ds.bytesAllowed, -3072); },
     {}},
    {"the connection speed is trimmed and upper-cased",
     {{18, "local"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); },
     {}},
    {"four characters at 80 go back trimmed and left-justified",
     {{80, "  AB"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.pcboardSysText80, "  AB"); },
     {{80, "AB  "}}},
    {"a node above 127 is its code",
     {{111, "\xc8"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.nodeNumber, 200); },
     {}},
    {"a port that is no digit is 0",
     {{125, "x"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.comPortNumber, 0); },
     {}},
    {"NUL bytes in names are kept, not cut",
     {{84, std::string("JO\0N", 4)}},
     [](const DoorState& ds) { EXPECT_EQ(ds.userName.substr(0, 4), std::string("JO\0N", 4)); },
     {}},
};

TEST(PcboardSys, sampleFillsTheFieldsOfBothKinds) {
  DoorState ds;
  dropfiles::parsePcboardSys(ds, samplePcboardSys(), dropfiles::kPcboardSysKind, "PCBOARD.SYS");
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.printerOn, 0);
  EXPECT_EQ(ds.pageBellOn, -1);
  EXPECT_EQ(ds.callerAlarmOn, 0);
  EXPECT_EQ(ds.sysopFlagText, "N");
  // Yes is 1 in this field, unlike the switches above, where it is -1.
  EXPECT_EQ(ds.errorCorrecting, 1);
  EXPECT_EQ(ds.graphicsModeText, "Y");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.pcboardSysByte12, "Q");
  EXPECT_EQ(ds.dteRateText, "38400");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.userRecordNumber, 3);
  EXPECT_EQ(ds.firstName, "JOHN");
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.logonMinuteOfDay, 600);
  EXPECT_EQ(ds.minutesUsed, 20);
  EXPECT_EQ(ds.logonTimeText, "10:00");
  EXPECT_EQ(ds.timeAllowed, 60);
  // 1500 kilobytes times 1024.
  EXPECT_EQ(ds.bytesAllowed, 1536000);
  EXPECT_EQ(ds.conferenceExitedText, "3");
  EXPECT_EQ(ds.pcboardSysText80, "AB  ");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.minutesLeft, 45);
  EXPECT_EQ(ds.nodeNumber, 2);
  EXPECT_EQ(ds.comPortNumber, 1);

  // For this kind the same record fills fewer fields: the password, the minutes used, the user
  // name and the text at 80 keep their defaults, while the first name and minutes left are still
  // read.
  DoorState k2;
  dropfiles::parsePcboardSys(k2, samplePcboardSys(), dropfiles::kUsersSysKind, "PCBOARD.SYS");
  EXPECT_EQ(k2.firstName, "JOHN");
  EXPECT_EQ(k2.minutesLeft, 45);
  EXPECT_EQ(k2.userPassword, "");
  EXPECT_EQ(k2.minutesUsed, 0);
  EXPECT_EQ(k2.userName, "");
  EXPECT_EQ(k2.pcboardSysText80, "");
}

TEST(PcboardSys, roundTripReplacesOnlyTheDoorsFields) {
  for (const auto& c : kPcboardCases) {
    SCOPED_TRACE(c.name);
    // The five bytes after the record must survive the update, because only the first 128 belong
    // to the format.
    std::string in = withEdits(samplePcboardSys(), c.in) + "tail\xff";
    DoorState ds;
    dropfiles::parsePcboardSys(ds, in, dropfiles::kPcboardSysKind, "PCBOARD.SYS");
    c.check(ds);
    // 45 minutes at start-up, 15 spent in the door; 35 minutes since the logon.
    ds.timeLeftMinutes = 30;
    ds.minutesUsed = 35;
    // The time fields are edited first and the case's own changes last. Everything else, filler
    // and tail included, must equal the input.
    std::string expected = withEdits(withEdits(in, {{54, le16(35)}, {109, le16(30)}}), c.out);
    EXPECT_EQ(dropfiles::updatedPcboardSys(ds, in, dropfiles::kPcboardSysKind, "PCBOARD.SYS", 0),
              expected);
  }
}

TEST(PcboardSys, writerPutsBackWhatTheSysopToggled) {
  std::string in = samplePcboardSys();
  DoorState ds;
  dropfiles::parsePcboardSys(ds, in, dropfiles::kPcboardSysKind, "PCBOARD.SYS");
  ds.screenDisplayOn = 0;
  ds.printerOn = -1;
  ds.sysopFlagText = "X";
  // These two equal what the sample already holds at 109 and 54, so only the toggled switches and
  // the flag can differ in the result.
  ds.timeLeftMinutes = 45;
  ds.minutesUsed = 20;
  EXPECT_EQ(dropfiles::updatedPcboardSys(ds, in, dropfiles::kPcboardSysKind, "PCBOARD.SYS", 0),
            withEdits(in, {{0, " 0-1"}, {8, "X"}}));
  // An empty flag must still fill its byte, so it is written as a blank; otherwise the fields
  // behind it would shift. The update starts from the original record again, not from the last
  // result.
  ds.sysopFlagText = "";
  EXPECT_EQ(dropfiles::updatedPcboardSys(ds, in, dropfiles::kPcboardSysKind, "PCBOARD.SYS", 0),
            withEdits(in, {{0, " 0-1"}, {8, " "}}));
}

TEST(PcboardSys, usersFileRecordGivesTheCallersDetails) {
  DoorState ds;
  dropfiles::parseUsersFileRecord(ds, sampleUsersFileRecord(), dropfiles::kPcboardSysKind);
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  EXPECT_EQ(ds.dataPhone, "217-555-3434");
  EXPECT_EQ(ds.homePhone, "217-555-1212");
  // Stored as year, month, day: 930315 is turned round to 03-15-93. The last new-scan date and the
  // expiration date keep the stored order.
  EXPECT_EQ(ds.lastCallDate, "03-15-93");
  EXPECT_EQ(ds.expertModeText, "N");
  EXPECT_EQ(ds.defaultProtocolText, "Z");
  EXPECT_EQ(ds.lastNewScanDate, "930301");
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.timesOn, 42);
  EXPECT_EQ(ds.pageLength, 24);
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalDownloads, 9);
  // The comment keeps its padding, unlike the town and phone numbers, which are trimmed.
  EXPECT_EQ(ds.userComment, padded("A COMMENT", 30));
  EXPECT_EQ(ds.expirationDateText, "991231");

  // For this kind only the three dates are taken from the users file; the town stays empty and the
  // level 0.
  DoorState k2;
  dropfiles::parseUsersFileRecord(k2, sampleUsersFileRecord(), dropfiles::kUsersSysKind);
  EXPECT_EQ(k2.lastCallDate, "03-15-93");
  EXPECT_EQ(k2.lastNewScanDate, "930301");
  EXPECT_EQ(k2.expirationDateText, "991231");
  EXPECT_EQ(k2.callingFrom, "");
  EXPECT_EQ(k2.securityLevel, 0);
}

TEST(PcboardSys, lastCallDateOfAShortOrBlankFieldKeepsWhatItHas) {
  // The field is trimmed before it is cut into pairs: "  9303" becomes 9303, so the year is 93,
  // the month 03 and the day empty. A blank field leaves only the two dashes.
  const std::pair<const char*, const char*> cases[] = {
      {"930315", "03-15-93"}, {"  9303", "03--93"}, {"      ", "--"}};
  for (const auto& [stored, shown] : cases) {
    DoorState ds;
    std::string r = withEdits(sampleUsersFileRecord(), {{87, stored}});
    dropfiles::parseUsersFileRecord(ds, r, dropfiles::kUsersSysKind);
    EXPECT_EQ(ds.lastCallDate, shown) << stored;
  }
}

TEST(PcboardSys, pcboardDatIsFoundThroughPcbdatOrBesideTheDropFile) {
  testing_support::FakeEnvironment env;
  // The path is trimmed and its last three characters are replaced by DAT.
  EXPECT_EQ(dropfiles::pcboardDatPath(" C:\\PCB\\PCBOARD.SYS ", env), "C:\\PCB\\PCBOARD.DAT");
  // A path shorter than three characters loses all it has, and DAT alone remains.
  EXPECT_EQ(dropfiles::pcboardDatPath("AB", env), "DAT");
  // A variable that is set but empty counts as not set.
  env.values["PCBDAT"] = "";
  EXPECT_EQ(dropfiles::pcboardDatPath("PCBOARD.SYS", env), "PCBOARD.DAT");
  env.values["PCBDAT"] = "D:\\CFG\\PCBOARD.DAT";
  EXPECT_EQ(dropfiles::pcboardDatPath("PCBOARD.SYS", env), "D:\\CFG\\PCBOARD.DAT");
  EXPECT_EQ(dropfiles::siblingPcboardSysPath("C:\\PCB\\USERS.SYS"), "C:\\PCB\\PCBOARD.SYS");
}

TEST(PcboardSys, usersFileIsLine29OfPcboardDatUntrimmed) {
  // The blanks around the name must come through, so a trim in this step would fail the test.
  EXPECT_EQ(dropfiles::usersFileFromPcboardDat(pcboardDat(" USERS "), "PCBOARD.DAT"), " USERS ");
  try {
    dropfiles::usersFileFromPcboardDat(pcboardDat("USERS", 118), "PCBOARD.DAT");
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kInputPastEnd);
    EXPECT_EQ(e.errorLine(), dropfiles::kFindPcboardDatLine);
  }
}

TEST(PcboardSys, tooSmallRecordOrNoSpeedEndsTheDoor) {
  for (int kind : {dropfiles::kPcboardSysKind, dropfiles::kUsersSysKind}) {
    // 127 is the largest size that is still too small, one byte short of the record.
    for (size_t size : {0, 1, 127}) {
      DoorState ds;
      try {
        dropfiles::parsePcboardSys(ds, samplePcboardSys().substr(0, size), kind, "C:\\PCB.SYS");
        ADD_FAILURE();
      } catch (const dropfiles::TooSmallFile& e) {
        // Only the PCBOARD.SYS kind reports the path passed in; the other kind reports the fixed
        // name PCBOARD.SYS.
        EXPECT_STREQ(e.what(), kind == dropfiles::kPcboardSysKind ? "Error reading C:\\PCB.SYS"
                                                                  : "Error reading PCBOARD.SYS");
      }
    }
  }
  DoorState ds;
  try {
    // A blank connection speed is the sign that nobody is on the line, and it raises NoCaller
    // although the record has its full size.
    dropfiles::parsePcboardSys(ds, withEdits(samplePcboardSys(), {{18, "     "}}),
                               dropfiles::kPcboardSysKind, "PCBOARD.SYS");
    ADD_FAILURE();
  } catch (const dropfiles::NoCaller& e) {
    EXPECT_STREQ(e.what(), "PCBOARD.SYS names no caller");
  }
}

class PcboardSysFile : public ScratchDir {
 protected:
  void SetUp() override {
    // The base must set up first, because makeFiles deletes everything in the current directory.
    ScratchDir::SetUp();
    makeFiles();
  }
  // The three files as the BBS leaves them, in a directory emptied first.
  void makeFiles() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
    put("pcboard.sys", samplePcboardSys() + "tail");
    put("pcboard.dat", pcboardDat("MAIN\\USERS"));
    std::filesystem::create_directory("main");
    // Two filler records of 400 bytes put the caller at byte 800 as record 3, the number stored at
    // offset 23 of the sample. Reading the wrong record would give filler.
    put("main/users", filler(400, 1) + filler(400, 2) + sampleUsersFileRecord());
    // A fresh state for each call, so nothing read in one damage case carries over to the next.
    ds = DoorState{};
    ds.dropFilePath = "PCBOARD.SYS";
  }
  void expectFailure(int errorNumber, int errorLine) {
    try {
      dropfiles::readPcboardSys(ds, files, env);
      ADD_FAILURE() << "read without a failure";
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), errorNumber);
      EXPECT_EQ(e.errorLine(), errorLine);
      // The sample holds the caller's password SECRET, which must not show up in an error text.
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos);
    }
  }
  testing_support::FakeEnvironment env;
  DoorState ds;
};

TEST_F(PcboardSysFile, readsAllThreeFilesAndWritesPcboardSysBackInPlace) {
  dropfiles::readPcboardSys(ds, files, env);
  EXPECT_EQ(ds.dropFileKind, 1);
  EXPECT_EQ(ds.usersFilePath, "MAIN\\USERS");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  EXPECT_EQ(ds.securityLevel, 110);
  ds.timeLeftMinutes = 30;
  dropfiles::writePcboardSys(ds, files);
  // Only the minutes left change: the minutes used are still the 20 that were read, so offset 54
  // gets the same bytes back.
  EXPECT_EQ(contents("pcboard.sys"), withEdits(samplePcboardSys(), {{109, le16(30)}}) + "tail");
  EXPECT_EQ(contents("main/users"), filler(400, 1) + filler(400, 2) + sampleUsersFileRecord());
}

TEST_F(PcboardSysFile, pcbdatNamesPcboardDatElsewhere) {
  std::filesystem::create_directory("cfg");
  // With the file gone from its place beside PCBOARD.SYS, the read can succeed only through
  // PCBDAT.
  std::filesystem::rename("pcboard.dat", "cfg/pcb.dat");
  env.values["PCBDAT"] = "CFG\\PCB.DAT";
  dropfiles::readPcboardSys(ds, files, env);
  EXPECT_EQ(ds.homePhone, "217-555-1212");
}

// One way to spoil the file set, with the error number and program line the read must then report.
struct FileDamage {
  const char* name;
  std::function<void()> damage;
  int errorNumber;
  int errorLine;
};

TEST_F(PcboardSysFile, damagedOrMissingFilesEndInARunTimeError) {
  using namespace dropfiles;
  // The line tells which step failed: PCBOARD.SYS itself, PCBOARD.DAT or the users file. A last
  // record cut short leaves only 200 of the 400 bytes from offset 800. The record of FF bytes
  // passes the PCBOARD.SYS step and fails only at its record number.
  const FileDamage cases[] = {
      {"no PCBOARD.DAT", [] { std::filesystem::remove("pcboard.dat"); }, errors::kFileNotFound,
       kFindPcboardDatLine},
      {"PCBOARD.DAT of 118 lines", [] { put("pcboard.dat", pcboardDat("MAIN\\USERS", 118)); },
       errors::kInputPastEnd, kFindPcboardDatLine},
      {"no users file", [] { std::filesystem::remove("main/users"); }, errors::kFileNotFound,
       kReadUsersFileLine},
      {"record number 0",
       [] {
         // Records count from 1, so 0 is a bad number and not the first record.
         put("pcboard.sys", withEdits(samplePcboardSys(), {{23, le16(0)}}));
       },
       errors::kBadRecordNumber, kReadUsersFileLine},
      {"record number 65535",
       [] {
         // As a signed 16-bit number this is -1, hence a bad record number and not a read past the
         // end.
         put("pcboard.sys", withEdits(samplePcboardSys(), {{23, le16(65535)}}));
       },
       errors::kBadRecordNumber, kReadUsersFileLine},
      {"record beyond the end",
       [] {
         // The file holds three records, so record 4 would start at byte 1200, exactly at its end.
         put("pcboard.sys", withEdits(samplePcboardSys(), {{23, le16(4)}}));
       },
       errors::kInputPastEnd, kReadUsersFileLine},
      {"a last record cut short", [] { put("main/users", filler(1000, 1)); }, errors::kInputPastEnd,
       kReadUsersFileLine},
      {"PCBOARD.SYS of binary garbage", [] { put("pcboard.sys", std::string(128, '\xff')); },
       errors::kBadRecordNumber, kReadUsersFileLine},
      {"no PCBOARD.SYS", [] { std::filesystem::remove("pcboard.sys"); }, errors::kFileNotFound,
       kReadPcboardSysLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The files are rebuilt before the damage, so each case suffers from its own fault alone.
    makeFiles();
    c.damage();
    expectFailure(c.errorNumber, c.errorLine);
  }
}

}  // namespace
