/*
 * Feeds CALLINFO.BBS contents built in memory through the parser, compares the fields it sets,
 * then turns the same state back into bytes and compares those with the expected lines. Cases are
 * the 36-line sample with some lines replaced; crlfLines joins them into file bytes, and line
 * numbers in the edits count from 1. A round trip runs in a fixed order: parse, check the state,
 * set the door's two time values, write. The last test does the same through real files in a
 * scratch directory and then removes the file to see the read fail.
 */
#include "dropfiles/callinfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

const std::vector<std::string> kSample = {"JOHN DOE",
                                          "0",
                                          "SPRINGFIELD, IL",
                                          "110",
                                          "40",
                                          "COLOR",  // 1-6
                                          "SECRET",
                                          "17",
                                          "20",
                                          "KEPT10",
                                          "14:32 07/04/94",
                                          "1,2",  // 7-12
                                          "3",
                                          "5000",
                                          "100",
                                          "77",
                                          "217-555-1212",
                                          "07/03/94",  // 13-18
                                          "Y",
                                          "Z",
                                          "07/01/94",
                                          "42",
                                          "24",
                                          "KEPT24",  // 19-24
                                          "5",
                                          "9",
                                          "KEPT27",
                                          "REMOTE",
                                          "COM2",
                                          "01/02/60",  // 25-30
                                          "38400",
                                          "KEPT32",
                                          "V42BIS/MNP",
                                          "KEPT34",
                                          "2",
                                          "KEPT36"};  // 31-36

// 40 minutes at start, 20 used; 5 more in the door.
const std::vector<LineEdit> kSampleWrittenBack = {{5, "35"}, {9, "25"}};

TEST(CallInfo, sampleFillsEveryFieldOfItsLines) {
  DoorState ds;
  ds.dropFilePath = "CALLINFO.BBS";
  dropfiles::parseCallInfo(ds, crlfLines(kSample));
  EXPECT_EQ(ds.dropFileKind, 4);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.minutesLeft, 40);
  EXPECT_EQ(ds.graphicsModeText, "COLOR");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.userRecordNumber, 17);
  EXPECT_EQ(ds.minutesUsed, 20);
  EXPECT_EQ(ds.callInfoLine10, "KEPT10");
  EXPECT_EQ(ds.callInfoLogonText, "14:32 07/04/94");
  EXPECT_EQ(ds.logonTimeText, "14:32");
  EXPECT_EQ(ds.logonMinuteOfDay, 872);
  EXPECT_EQ(ds.conferencesText, "1,2");
  EXPECT_EQ(ds.filesToday, 3);
  EXPECT_EQ(ds.dailyDownloadMaxK, 5000);
  EXPECT_EQ(ds.dailyDownloadK, 100);
  EXPECT_EQ(ds.callInfoLine16, 77);
  EXPECT_EQ(ds.homePhone, "217-555-1212");
  EXPECT_EQ(ds.callInfoDateText, "07/03/94");
  EXPECT_EQ(ds.lastCallDate, "07-03-94");
  EXPECT_EQ(ds.expertModeText, "Y");
  EXPECT_EQ(ds.defaultProtocolText, "Z");
  EXPECT_EQ(ds.lastNewScanDate, "07/01/94");
  EXPECT_EQ(ds.timesOn, 42);
  EXPECT_EQ(ds.pageLength, 24);
  EXPECT_EQ(ds.callInfoLine24, "KEPT24");
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalDownloads, 9);
  EXPECT_EQ(ds.callInfoLine27, "KEPT27");
  EXPECT_EQ(ds.callInfoLocalText, "REMOTE");
  EXPECT_EQ(ds.comPortText, "COM2");
  EXPECT_EQ(ds.comPortNumber, 2);
  EXPECT_EQ(ds.birthDateText, "01/02/60");
  EXPECT_EQ(ds.dteRateText, "38400");
  EXPECT_EQ(ds.callInfoLine32, "KEPT32");
  EXPECT_EQ(ds.errorCorrectionText, "V42BIS/MNP");
  EXPECT_EQ(ds.errorCorrecting, 1);
  EXPECT_EQ(ds.callInfoLine34, "KEPT34");
  EXPECT_EQ(ds.nodeNumber, 2);
  EXPECT_EQ(ds.callInfoLine36, "KEPT36");
  EXPECT_EQ(ds.screenDisplayOn, -1);
}

// Holds whole files rather than edits, because a case may start with fewer than 36 lines and still
// expect all 36 back. The check sees the state as parsed, before the door's changes are put in.
struct RoundTripCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const DoorState&)> check;
  std::vector<std::string> written;
};

std::vector<std::string> sampleWith(const std::vector<LineEdit>& in) { return edited(kSample, in); }
std::vector<std::string> writtenWith(const std::vector<LineEdit>& in,
                                     const std::vector<LineEdit>& out = {}) {
  return edited(edited(edited(kSample, in), kSampleWrittenBack), out);
}
// The count must not exceed 36, or the end iterator would run past the sample.
std::vector<std::string> firstLines(int count) {
  return std::vector<std::string>(kSample.begin(), kSample.begin() + count);
}

// Built at start-up from kSample and kSampleWrittenBack, which therefore have to stand above it in
// this file: objects in one source file are initialised in the order they are defined.
const RoundTripCase kRoundTrips[] = {
    {"the sample as it is", kSample, [](const DoorState&) {}, writtenWith({})},
    {"each speed code both ways", sampleWith({{2, "4"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "19200"); }, writtenWith({{2, "4"}})},
    {"code 5 is a local call", sampleWith({{2, "5"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); }, writtenWith({{2, "5"}})},
    {"a digit outside the table is kept as the speed and written back", sampleWith({{2, "7"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "7"); }, writtenWith({{2, "7"}})},
    {"a port in lower case is a local call, written back as code 5", sampleWith({{29, "com2"}}),
     [](const DoorState& ds) {
       EXPECT_EQ(ds.comPortNumber, 0);
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
     },
     writtenWith({{29, "com2"}}, {{2, "5"}})},
    {"local in lower case on line 28 is a local call", sampleWith({{28, "local"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); },
     writtenWith({{28, "local"}}, {{2, "5"}})},
    {"a port with its colon", sampleWith({{29, "COM3:"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.comPortNumber, 3); }, writtenWith({{29, "COM3:"}})},
    {"error correction without MNP is not set", sampleWith({{33, "V42BIS"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.errorCorrecting, 0); }, writtenWith({{33, "V42BIS"}})},
    {"node 0 is node 1", sampleWith({{35, "0"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.nodeNumber, 1); }, writtenWith({{35, "1"}})},
    {"a one-digit hour", sampleWith({{11, "9:05 07/04/94"}}),
     [](const DoorState& ds) {
       // The hour is not padded to two digits, and the minute count still comes out right: 9 * 60
       // + 5 = 545.
       EXPECT_EQ(ds.logonTimeText, "9:05");
       EXPECT_EQ(ds.logonMinuteOfDay, 545);
     },
     writtenWith({{11, "9:05 07/04/94"}})},
    {"a file ending after line 30 is written back with all 36", firstLines(30),
     [](const DoorState& ds) {
       EXPECT_EQ(ds.nodeNumber, 1);
       EXPECT_EQ(ds.dteRateText, "");
       EXPECT_EQ(ds.errorCorrecting, 0);
     },
     edited(edited(kSample, kSampleWrittenBack),
            {{31, ""}, {32, ""}, {33, ""}, {34, ""}, {35, "1"}, {36, ""}})},
};

// A line the door does not own has to come back byte for byte, except where a case lists a
// normalised form, such as node 0 written as 1.
TEST(CallInfo, roundTripChangesOnlyWhatTheDoorOwns) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    ds.dropFilePath = "CALLINFO.BBS";
    dropfiles::parseCallInfo(ds, crlfLines(c.lines));
    c.check(ds);
    ds.timeLeftMinutes = 35;
    ds.minutesUsed = 25;
    EXPECT_EQ(dropfiles::callInfoBytes(ds), crlfLines(c.written));
  }
}

TEST(CallInfo, optionalLinesLeftEmptyKeepTheValuesBefore) {
  DoorState ds;
  // Values other than a new state's defaults are needed here; otherwise an empty line that cleared
  // the fields would look the same as one that left them alone.
  ds.dteRateText = "57600";
  ds.errorCorrecting = 1;
  dropfiles::parseCallInfo(ds, crlfLines(edited(kSample, {{31, ""}, {33, ""}})));
  EXPECT_EQ(ds.dteRateText, "57600");
  EXPECT_EQ(ds.errorCorrecting, 1);
}

TEST(CallInfo, damagedFilesEndInTheMessageOrReadAsEmptyLines) {
  // Nothing at all and a single ten-byte line are both too little to count as a drop file, and the
  // message names the path held in the state.
  for (const std::string& bytes : {std::string(), std::string("JOHN DOE\r\n")}) {
    DoorState ds;
    ds.dropFilePath = "CALLINFO.BBS";
    try {
      dropfiles::parseCallInfo(ds, bytes);
      // Reached when the parser returns without throwing, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE();
    } catch (const dropfiles::TooSmallFile& e) {
      EXPECT_STREQ(e.what(), "Error reading CALLINFO.BBS");
    }
  }
  DoorState ds;
  dropfiles::parseCallInfo(ds, std::string(200, '\x01') + "\r\n\xff\xfe");
  EXPECT_EQ(ds.userName, std::string(200, '\x01'));
  EXPECT_EQ(ds.connectSpeedText, "LOCAL");
  EXPECT_EQ(ds.securityLevel, 0);
  EXPECT_EQ(ds.nodeNumber, 1);
}

using CallInfoFile = ScratchDir;

TEST_F(CallInfoFile, readsAndWritesTheFile) {
  // The name on disk differs in case from the path in the state, so both the read and the write
  // have to find the file regardless of case.
  put("CallInfo.bbs", crlfLines(kSample));
  DoorState ds;
  ds.dropFilePath = "CALLINFO.BBS";
  dropfiles::readCallInfo(ds, files);
  ds.timeLeftMinutes = 35;
  ds.minutesUsed = 25;
  dropfiles::writeCallInfo(ds, files);
  // Read under the name on disk: a writer that made a second file in capitals would, where file
  // names are case-sensitive, leave the old lines here.
  EXPECT_EQ(contents("CallInfo.bbs"), crlfLines(writtenWith({})));
  // The state still holds the caller from the first read; what matters now is the error number and
  // the line number that marks the read as the failing step.
  std::filesystem::remove("CallInfo.bbs");
  try {
    dropfiles::readCallInfo(ds, files);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadCallInfoLine);
  }
}

}  // namespace
