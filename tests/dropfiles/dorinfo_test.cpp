/*
 * Checks the reader and writer of the DORINFO drop file, first on strings in memory and then
 * through a file in a scratch directory. parseDorInfo fills a DoorState from the text, the path
 * already in the state and a wall time passed in; dorInfoBytes turns the state back into text,
 * which is compared byte for byte. The cases are built from one 13-line sample with edited(), so a
 * case states just the lines that differ. Between parse and write the round trip sets localMode
 * and timeLeftMinutes by hand, in place of the door's start-up.
 */
#include "dropfiles/dorinfo.h"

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

// The format has no line for the logon time, so the parser takes it from this value: 14:03 gives
// minute 14 * 60 + 3 = 843 of the day.
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

const std::vector<std::string> kSample = {
    "THE BBS", "SYSOP", "PERSON", "COM2", "2400 BAUD,N,8,1", "0", "JOHN", "DOE", "SPRINGFIELD, IL",
    "1",       "110",   "25",     "EXTRA"};

// Numbers go back in the leading-blank form.
const std::vector<LineEdit> kSampleWrittenBack = {{11, " 110"}, {12, " 25"}};

TEST(DorInfo, sampleFillsItsFieldsAndTheFormatsFixedSettings) {
  DoorState ds;
  // The path must be set before the parse, because the node number 3 comes from the digit in the
  // file name.
  ds.dropFilePath = "C:\\BBS\\DORINFO3.DEF";
  dropfiles::parseDorInfo(ds, crlfLines(kSample), kNow);
  EXPECT_EQ(ds.dropFileKind, 6);
  EXPECT_EQ(ds.dropBbsName, "THE BBS");
  EXPECT_EQ(ds.sysopFirstName, "SYSOP");
  EXPECT_EQ(ds.sysopLastName, "PERSON");
  EXPECT_EQ(ds.comPortText, "COM2");
  EXPECT_EQ(ds.comPortNumber, 2);
  EXPECT_EQ(ds.baudLineText, "2400 BAUD,N,8,1");
  // The speed is what stands before the first blank of the baud line, and the same text serves as
  // the DTE rate.
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.dteRateText, "2400");
  EXPECT_EQ(ds.recordLockingText, "0");
  EXPECT_EQ(ds.firstName, "JOHN");
  EXPECT_EQ(ds.lastName, "DOE");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");
  EXPECT_EQ(ds.graphicsModeText, "1");
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.minutesLeft, 25);
  EXPECT_EQ(ds.dorInfoLine13, "EXTRA");
  EXPECT_EQ(ds.nodeNumber, 3);
  EXPECT_EQ(ds.screenDisplayOn, -1);
  EXPECT_EQ(ds.logonTimeText, "14:03");
  EXPECT_EQ(ds.logonMinuteOfDay, 843);
  EXPECT_EQ(ds.timesOn, 1);
  EXPECT_EQ(ds.lastCallDate, "01-01-80");
}

struct RoundTripCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const DoorState&)> check;
  std::vector<std::string> written;
};

// The written lines start from kSample again, not from the case's input, so an edit that should
// survive is repeated there along with the two reformatted numbers. The BBS name case leaves its
// edit out because the name goes back trimmed.
const RoundTripCase kRoundTrips[] = {
    {"the sample as it is", kSample, [](const DoorState&) {}, edited(kSample, kSampleWrittenBack)},
    {"COM0 is a local call on port 1, written back COM0", edited(kSample, {{4, "COM0"}}),
     [](const DoorState& ds) {
       // COM0 alone makes the call local, although the speed line still says 2400 BAUD.
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.dteRateText, "LOCAL");
       EXPECT_EQ(ds.comPortNumber, 1);
     },
     edited(kSample, {{4, "COM0"}, {11, " 110"}, {12, " 25"}})},
    {"a local speed makes the writer say COM0", edited(kSample, {{5, "LOCAL MODE"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.comPortNumber, 2); },
     edited(kSample, {{4, "COM0"}, {5, "LOCAL MODE"}, {11, " 110"}, {12, " 25"}})},
    {"COM5 is port 1 and a remote call", edited(kSample, {{4, "COM5"}}),
     [](const DoorState& ds) {
       // Port 5 falls back to 1 in the number only; the text COM5 is kept and goes back unchanged.
       EXPECT_EQ(ds.comPortNumber, 1);
       EXPECT_EQ(ds.connectSpeedText, "2400");
     },
     edited(kSample, {{4, "COM5"}, {11, " 110"}, {12, " 25"}})},
    {"a speed line without a blank leaves the speed empty", edited(kSample, {{5, "2400"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, ""); },
     edited(kSample, {{5, "2400"}, {11, " 110"}, {12, " 25"}})},
    {"graphics 0 is no colour", edited(kSample, {{10, "0"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, 0); },
     edited(kSample, {{10, "0"}, {11, " 110"}, {12, " 25"}})},
    {"an empty graphics line is colour", edited(kSample, {{10, ""}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, -1); },
     edited(kSample, {{10, ""}, {11, " 110"}, {12, " 25"}})},
    {"a negative level has no leading blank", edited(kSample, {{11, "-10"}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.securityLevel, -10); },
     edited(kSample, {{11, "-10"}, {12, " 25"}})},
    {"blanks around the BBS name are dropped", edited(kSample, {{1, "  THE BBS  "}}),
     [](const DoorState& ds) { EXPECT_EQ(ds.dropBbsName, "THE BBS"); },
     edited(kSample, kSampleWrittenBack)},
    {"a file of 12 lines is written back with 12",
     std::vector<std::string>(kSample.begin(), kSample.begin() + 12),
     [](const DoorState& ds) { EXPECT_EQ(ds.dorInfoLine13, ""); },
     edited(std::vector<std::string>(kSample.begin(), kSample.begin() + 12), kSampleWrittenBack)},
};

TEST(DorInfo, roundTripChangesOnlyWhatTheDoorOwns) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    DoorState ds;
    ds.dropFilePath = "DORINFO1.DEF";
    dropfiles::parseDorInfo(ds, crlfLines(c.lines), kNow);
    c.check(ds);
    ds.localMode = ds.connectSpeedText == "LOCAL" ? 1 : 0;  // as start-up derives it
    ds.timeLeftMinutes = 25;
    EXPECT_EQ(dropfiles::dorInfoBytes(ds), crlfLines(c.written));
  }
}

TEST(DorInfo, nodeIsTheDigitInTheName) {
  // A letter, a 0 or a name too short to hold the digit gives node 1.
  const std::pair<const char*, int16_t> cases[] = {{"DORINFO1.DEF", 1},
                                                   {"C:\\BBS\\DORINFO3.DEF", 3},
                                                   {"DORINFOA.DEF", 1},
                                                   {"DORINFO0.DEF", 1},
                                                   {"X", 1}};
  for (const auto& [path, node] : cases) {
    DoorState ds;
    ds.dropFilePath = path;
    dropfiles::parseDorInfo(ds, crlfLines(kSample), kNow);
    EXPECT_EQ(ds.nodeNumber, node) << path;
  }
}

TEST(DorInfo, damagedFilesEndInTheMessageOrReadWhatIsThere) {
  // The nine bytes of a single short line are still too few, while the 80 bytes further down are
  // enough even without a line end.
  const std::string tooSmall[] = {"", "THE BBS\r\n"};
  for (const auto& bytes : tooSmall) {
    DoorState ds;
    ds.dropFilePath = "DORINFO1.DEF";
    EXPECT_THROW(dropfiles::parseDorInfo(ds, bytes, kNow), dropfiles::TooSmallFile);
  }
  // Without line ends the whole file is line 1; the rest read as empty, control bytes and all.
  std::string garbage = std::string(40, '\x01') + std::string(40, '\xfe');
  DoorState ds;
  ds.dropFilePath = "DORINFO1.DEF";
  dropfiles::parseDorInfo(ds, garbage, kNow);
  EXPECT_EQ(ds.dropBbsName, garbage);
  // Both names are empty, so only the blank that joins them is left.
  EXPECT_EQ(ds.userName, " ");
  EXPECT_EQ(ds.comPortNumber, 1);
  EXPECT_EQ(dropfiles::dorInfoBytes(ds),
            crlfLines({garbage, "", "", "", "", "", "", "", "", "", " 0", " 0"}));
}

using DorInfoFile = ScratchDir;

TEST_F(DorInfoFile, readsAndWritesTheFileNamedInThePath) {
  // The file is in lower case and the path in upper case, so the lookup has to ignore case for
  // this test to pass.
  put("dorinfo2.def", crlfLines(kSample));
  testing_support::FakeClock clock;
  DoorState ds;
  ds.dropFilePath = "DORINFO2.DEF";
  dropfiles::readDorInfo(ds, files, clock);
  EXPECT_EQ(ds.nodeNumber, 2);
  // This relies on FakeClock starting at 14:03 when the test does not set it.
  EXPECT_EQ(ds.logonTimeText, "14:03");
  ds.timeLeftMinutes = 25;
  dropfiles::writeDorInfo(ds, files);
  EXPECT_EQ(contents("dorinfo2.def"), crlfLines(edited(kSample, kSampleWrittenBack)));
  std::filesystem::remove("dorinfo2.def");
  try {
    dropfiles::readDorInfo(ds, files, clock);
    // Reached only when the read of the removed file does not throw, which must fail the test.
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadDorInfoLine);
  }
}

}  // namespace
