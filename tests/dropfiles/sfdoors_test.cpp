/*
 * Checks that SFDOORS.DAT is read into a DoorState and written back from it, using a 32-line
 * sample. A table of cases runs parse, a look at the fields, a new number of minutes left, then
 * write, and compares the bytes with the sample under numbered line edits. The writer gets the
 * DoorState and no original bytes, so a line that must survive has to be held there between
 * reading and writing. The last test makes the same trip through a file on disk and then checks
 * the error raised when that file is gone.
 */
#include "dropfiles/sfdoors.h"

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

// Passed to the parser in place of the real clock. Two fields depend on it: the start minute, 14 *
// 60 + 3 = 843, and the last call date, 07-04-94.
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

// Several values carry their own line number (KEPT9, 16, K17, 25), so a reader or writer that
// slips by one line shows up as a wrong value in the failure.
const std::vector<std::string> kSample = {
    "17",    "JOHN DOE", "SECRET", "JOHN", "2400",  "2",   "50",           "88",  // 1-8
    "KEPT9", "TRUE",     "110",    "5",    "9",     "60",  "33900",        "16",  // 9-16
    "K17",   "K18",      "K19",    "K20",  "FALSE", "K22", "K23",          "1",   // 17-24
    "25",    "3",        "5",      "100",  "120",   "340", "217-555-1212", "SPRINGFIELD, IL"};

// 50 minutes at start, 12 spent in the door; the counter of line 27 always goes back as 0.
const std::vector<LineEdit> kSampleWrittenBack = {{7, "38"}, {27, "0"}};

TEST(SfDoors, sampleFillsItsFieldsAndTheFormatsFixedSettings) {
  DoorState ds;
  dropfiles::parseSfDoors(ds, crlfLines(kSample), kNow);
  EXPECT_EQ(ds.dropFileKind, 7);
  EXPECT_EQ(ds.userRecordNumber, 17);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.firstName, "JOHN");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.comPortNumber, 2);
  EXPECT_EQ(ds.minutesLeft, 50);
  EXPECT_EQ(ds.sfDoorsLine8, 88);
  EXPECT_EQ(ds.sfDoorsLine9, "KEPT9");
  EXPECT_EQ(ds.sfDoorsAnsiText, "TRUE");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.ansiTerminal, -1);
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalDownloads, 9);
  EXPECT_EQ(ds.timeAllowed, 60);
  EXPECT_EQ(ds.logonSecondOfDay, 33900);
  // 33900 seconds are 9 full hours (32400) and 1500 seconds over, which is 25 minutes.
  EXPECT_EQ(ds.logonTimeText, "9:25");
  EXPECT_EQ(ds.logonMinuteOfDay, 843);  // the door's start, not line 15
  EXPECT_EQ(ds.sfDoorsLine16, 16);
  EXPECT_EQ(ds.sfDoorsLine17, "K17");
  EXPECT_EQ(ds.sfDoorsLine20, "K20");
  EXPECT_EQ(ds.errorCorrecting, 0);
  EXPECT_EQ(ds.sfDoorsLine22, "K22");
  EXPECT_EQ(ds.sfDoorsLine23, "K23");
  EXPECT_EQ(ds.nodeNumber, 1);
  EXPECT_EQ(ds.sfDoorsLine25, 25);
  EXPECT_EQ(ds.filesToday, 3);
  EXPECT_EQ(ds.dailyDownloadK, 100);
  EXPECT_EQ(ds.totalKUploaded, 120);
  EXPECT_EQ(ds.totalKDownloaded, 340);
  EXPECT_EQ(ds.homePhone, "217-555-1212");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  // No line of the file holds this flag, the last call date or the call count below; the parser
  // sets them itself.
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.lastCallDate, "07-04-94");
  EXPECT_EQ(ds.timesOn, 1);
}

// `lines` is what the BBS wrote, `check` looks at the state right after parsing, and `written` is
// the whole file expected at exit.
struct RoundTripCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const DoorState&)> check;
  std::vector<std::string> written;
};

std::vector<std::string> writtenWith(const std::vector<LineEdit>& in,
                                     const std::vector<LineEdit>& out = {}) {
  return edited(edited(edited(kSample, in), kSampleWrittenBack), out);
}

// Built at start-up from kSample and kSampleWrittenBack, which therefore have to stay above it in
// this file: objects here are initialized in the order they are defined.
const RoundTripCase kRoundTrips[] = {
    {"the sample as it is", kSample, [](const DoorState&) {}, writtenWith({})},
    {"speed 0 is a local call and goes back as 0", edited(kSample, {{5, "0"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); }, writtenWith({{5, "0"}})},
    {"an empty speed is a local call too", edited(kSample, {{5, ""}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); },
     writtenWith({{5, ""}}, {{5, "0"}})},
    {"true in lower case is ANSI and stays as written", edited(kSample, {{10, "true"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, -1); }, writtenWith({{10, "true"}})},
    {"FALSE leaves ANSI as it was", edited(kSample, {{10, "FALSE"}}),
     [](const DoorState& ds) {
       // Both flags still hold the value of a new DoorState, since FALSE does not set them.
       EXPECT_EQ(ds.ansiColor, 0);
       EXPECT_EQ(ds.ansiTerminal, 0);
     },
     writtenWith({{10, "FALSE"}})},
    {"error correction true in any case goes back as TRUE", edited(kSample, {{21, "true"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.errorCorrecting, 1); },
     writtenWith({{21, "true"}}, {{21, "TRUE"}})},
    {"logon minutes without a leading zero", edited(kSample, {{15, "32700"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.logonTimeText, "9:5"); }, writtenWith({{15, "32700"}})},
    {"line 27 goes back as 0 whatever it held", edited(kSample, {{27, "x"}}),
     [](const DoorState&) {}, writtenWith({})},
    {"a short file is written back with all 32 lines",
     {"17", "JOHN DOE"},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.nodeNumber, 0);
     },
     edited(std::vector<std::string>(32, ""),
            {{1, "17"}, {2, "JOHN DOE"}, {5, "0"},  {6, "0"},  {7, "38"}, {8, "0"},      {11, "0"},
             {12, "0"}, {13, "0"},       {14, "0"}, {15, "0"}, {16, "0"}, {21, "FALSE"}, {24, "0"},
             {25, "0"}, {26, "0"},       {27, "0"}, {28, "0"}, {29, "0"}, {30, "0"}})},
    {"an empty file and garbage read without harm",
     {std::string(500, '\x01')},
     [](const DoorState& ds) {
       // The 500 control bytes form one line with no digits, which reads as record number 0 and
       // goes back as "0". The date still comes out right because it is taken from kNow.
       EXPECT_EQ(ds.userRecordNumber, 0);
       EXPECT_EQ(ds.lastCallDate, "07-04-94");
     },
     edited(std::vector<std::string>(32, ""), {{1, "0"},
                                               {5, "0"},
                                               {6, "0"},
                                               {7, "38"},
                                               {8, "0"},
                                               {11, "0"},
                                               {12, "0"},
                                               {13, "0"},
                                               {14, "0"},
                                               {15, "0"},
                                               {16, "0"},
                                               {21, "FALSE"},
                                               {24, "0"},
                                               {25, "0"},
                                               {26, "0"},
                                               {27, "0"},
                                               {28, "0"},
                                               {29, "0"},
                                               {30, "0"}})},
};

// A fresh DoorState for each case keeps fields of an earlier case from hiding a line the parser
// failed to set.
TEST(SfDoors, roundTripChangesOnlyWhatTheDoorOwns) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    dropfiles::parseSfDoors(ds, crlfLines(c.lines), kNow);
    c.check(ds);
    ds.timeLeftMinutes = 38;
    EXPECT_EQ(dropfiles::sfDoorsBytes(ds), crlfLines(c.written));
  }
}

using SfDoorsFile = ScratchDir;

// The path is given in upper case while the file on disk is in lower case. The write has to land
// in that same file, or the comparison would find the old minutes.
TEST_F(SfDoorsFile, readsAndWritesTheFile) {
  put("sfdoors.dat", crlfLines(kSample));
  testing_support::FakeClock clock;
  DoorState ds;
  ds.dropFilePath = "SFDOORS.DAT";
  dropfiles::readSfDoors(ds, files, clock);
  EXPECT_EQ(ds.lastCallDate, "07-04-94");
  ds.timeLeftMinutes = 38;
  dropfiles::writeSfDoors(ds, files);
  EXPECT_EQ(contents("sfdoors.dat"), crlfLines(writtenWith({})));
  // The same DoorState and path are used again, so the missing file is the one difference from the
  // read that worked.
  std::filesystem::remove("sfdoors.dat");
  try {
    dropfiles::readSfDoors(ds, files, clock);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadSfDoorsLine);
  }
}

}  // namespace
