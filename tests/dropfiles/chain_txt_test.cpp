/*
 * Parses CHAIN.TXT contents into a DoorState and compares the fields, going from lines to bytes
 * with crlfLines and from bytes to state with the parser. The table cases replace lines of one
 * sample or supply a short or damaged file, and they concentrate on how seconds become minutes and
 * on what absent lines leave behind. This format is read here and not written back, so there is no
 * round trip. The last test reads a real file and then repeats the read with the file gone.
 */
#include "dropfiles/chain_txt.h"

#include <gtest/gtest.h>

#include <functional>

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

const std::vector<std::string> kSample = {
    "17",  "JD",      "JOHN DOE", "x4",    "x5",  "x6",   "x7",  "07/03/94", "x9",  "24",
    "110", "x12",     "x13",      "1",     "0",   "3599", "x17", "x18",      "x19", "2400",
    "2",   "THE BBS", "x23",      "36000", "600", "120",  "5",   "340",      "9"};

TEST(ChainTxt, sampleFillsItsFields) {
  DoorState ds;
  // Marked beforehand so that the last two expectations can tell a field left alone from one reset
  // to empty or 0.
  ds.logonTimeText = "before";
  ds.timesOn = 7;
  dropfiles::parseChainTxt(ds, crlfLines(kSample));
  EXPECT_EQ(ds.dropFileKind, 5);
  EXPECT_EQ(ds.userRecordNumber, 17);
  EXPECT_EQ(ds.aliasName, "JD");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.lastCallDate, "07/03/94");
  EXPECT_EQ(ds.pageLength, 24);
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.minutesLeft, 59);
  EXPECT_EQ(ds.baudLineText, "2400");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.comPortNumber, 2);
  EXPECT_EQ(ds.dropBbsName, "THE BBS");
  EXPECT_EQ(ds.logonSecondOfDay, 36000);
  EXPECT_EQ(ds.minutesUsed, 10);
  EXPECT_EQ(ds.totalKUploaded, 120);
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalKDownloaded, 340);
  EXPECT_EQ(ds.totalDownloads, 9);
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.nodeNumber, 1);
  // The format gives no logon time and no call count.
  EXPECT_EQ(ds.logonTimeText, "before");
  EXPECT_EQ(ds.timesOn, 7);
}

struct ChainCase {
  const char* name;
  std::vector<std::string> lines;
  int16_t ansiBefore;
  std::function<void(const DoorState&)> check;
};

// The order of rounding matters: 119.6 seconds first become 120 and then 2 minutes, where cutting
// directly would give 1. Negative values cut toward zero, so -90 seconds give -1 minute and not
// the -2 that rounding down would give.
const ChainCase kCases[] = {
    {"a full hour of seconds is 60 minutes", edited(kSample, {{16, "3600"}}), 0,
     [](const DoorState& ds) { EXPECT_EQ(ds.minutesLeft, 60); }},
    {"seconds are rounded before the minutes are cut", edited(kSample, {{16, "119.6"}}), 0,
     [](const DoorState& ds) { EXPECT_EQ(ds.minutesLeft, 2); }},
    {"negative seconds cut toward zero", edited(kSample, {{25, "-90"}}), 0,
     [](const DoorState& ds) { EXPECT_EQ(ds.minutesUsed, -1); }},
    {"KB anywhere on line 20 is a local call", edited(kSample, {{20, "14400 KB"}}), 0,
     [](const DoorState& ds) {
       // The local mark goes into the connect speed alone, while the baud line keeps its full
       // text, KB included.
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.baudLineText, "14400 KB");
     }},
    {"ANSI 0 leaves colour off", edited(kSample, {{14, "0"}}), 0,
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, 0); }},
    {"ANSI 0 leaves colour on when it was", edited(kSample, {{14, "0"}}), -1,
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, -1); }},
    {"a 1 anywhere on line 14 sets colour", edited(kSample, {{14, "x1y"}}), 0,
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, -1); }},
    {"a short file reads the missing lines as empty",
     {"17", "JD", "JOHN DOE"},
     0,
     [](const DoorState& ds) {
       EXPECT_EQ(ds.userName, "JOHN DOE");
       EXPECT_EQ(ds.minutesLeft, 0);
       EXPECT_EQ(ds.connectSpeedText, "");
       EXPECT_EQ(ds.dropFileKind, 5);
     }},
    {"an empty file reads as all empty",
     {},
     0,
     [](const DoorState& ds) {
       // Even a file of no bytes is accepted, unlike DOOR.SYS, where the same input is refused.
       EXPECT_EQ(ds.userName, "");
       EXPECT_EQ(ds.securityLevel, 0);
     }},
    {"binary garbage is one line of text",
     {std::string(3000, '\xb2') + "\xff\x80"},
     0,
     [](const DoorState& ds) {
       EXPECT_EQ(ds.userRecordNumber, 0);
       EXPECT_EQ(ds.aliasName, "");
     }},
};

TEST(ChainTxt, linesConvertAsTheFormatCountsThem) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    // Has to precede the parse, which may leave this value as it is.
    ds.ansiColor = c.ansiBefore;
    dropfiles::parseChainTxt(ds, crlfLines(c.lines));
    c.check(ds);
  }
}

using ChainTxtFile = ScratchDir;

TEST_F(ChainTxtFile, readsTheFileAndFailsWhenItIsMissing) {
  put("chain.txt", crlfLines(kSample));
  DoorState ds;
  ds.dropFilePath = "CHAIN.TXT";
  dropfiles::readChainTxt(ds, files);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  // Removing the file between two reads with the same state and path makes its absence the one
  // thing that differs.
  std::filesystem::remove("chain.txt");
  try {
    dropfiles::readChainTxt(ds, files);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadChainTxtLine);
  }
}

}  // namespace
