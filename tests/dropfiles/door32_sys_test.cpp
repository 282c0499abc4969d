/*
 * Parses DOOR32.SYS contents, eleven lines, into a DoorState with a fixed clock, and checks both
 * accepted and refused input. Accepted variants go through parsed(), which joins the lines and
 * supplies path and time; the refused ones call the parser directly, because they need the state
 * after the exception. Numbers are read strictly here: a word or trailing letters end in an error
 * instead of a 0. The last test expects such an error to carry the error number, the reader's line
 * number and the file's path, and to leave the record unmarked.
 */
#include "dropfiles/door32_sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

// The format has no logon time, so the parser takes it from the clock it is given. With 14:03
// fixed, the text is 14:03 and the minute of the day is 14 * 60 + 3 = 843 on every run.
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

// A caller on socket 5 of a telnet BBS.
const std::vector<std::string> kSample = {
    "2",  "5", "38400", "Night Owl BBS 1.2", "17", "Jane Q. Public", "SLYFOX", "110",
    "45", "1", "3"};

DoorState parsed(const std::vector<std::string>& lines) {
  DoorState ds;
  ds.dropFilePath = "/BBS/NODE3/DOOR32.SYS";
  dropfiles::parseDoor32Sys(ds, crlfLines(lines), kNow);
  return ds;
}

TEST(Door32Sys, sampleFillsTheRecordUnderTheCallersHandle) {
  const DoorState ds = parsed(kSample);
  EXPECT_EQ(ds.dropFileKind, 10);
  EXPECT_EQ(ds.commType, 2);
  EXPECT_EQ(ds.commHandle, 5);
  EXPECT_EQ(ds.comPortNumber, 1);
  EXPECT_EQ(ds.connectSpeedText, "38400");
  EXPECT_EQ(ds.dteRateText, "38400");
  EXPECT_EQ(ds.dropBbsName, "Night Owl BBS 1.2");
  EXPECT_EQ(ds.userRecordNumber, 17);
  EXPECT_EQ(ds.userName, "SLYFOX");
  EXPECT_EQ(ds.aliasName, "SLYFOX");
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.minutesLeft, 45);
  EXPECT_EQ(ds.ansiColor, -1);
  EXPECT_EQ(ds.nodeNumber, 3);
  EXPECT_EQ(ds.logonTimeText, "14:03");
  EXPECT_EQ(ds.logonMinuteOfDay, 843);
  EXPECT_EQ(ds.timesOn, 1);
  EXPECT_EQ(ds.screenDisplayOn, -1);
  // The real name is kept nowhere the door shows or stores names.
  for (const std::string* field : {&ds.userName, &ds.firstName, &ds.lastName, &ds.aliasName})
    EXPECT_EQ(field->find("Jane"), std::string::npos);
}

struct ReadCase {
  const char* name;
  std::vector<LineEdit> edits;
  std::function<void(const DoorState&)> check;
};

const ReadCase kReads[] = {
    {"an empty handle falls back to the real name",
     {{7, ""}},
     [](const DoorState& ds) { EXPECT_EQ(ds.userName, "Jane Q. Public"); }},
    {"comm type 0 is a local call",
     {{1, "0"}, {2, "0"}},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.connectSpeedText, "LOCAL");
       EXPECT_EQ(ds.commHandle, -1);
     }},
    {"a local call needs no handle",
     {{1, "0"}, {2, ""}},
     [](const DoorState& ds) { EXPECT_EQ(ds.connectSpeedText, "LOCAL"); }},
    {"comm type 1 keeps its handle",
     {{1, "1"}, {2, "7"}},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.commType, 1);
       EXPECT_EQ(ds.commHandle, 7);
       EXPECT_EQ(ds.connectSpeedText, "38400");
     }},
    {"a remote call whose baud line says LOCAL stays remote",
     {{1, "2"}, {3, "LOCAL"}},
     [](const DoorState& ds) { EXPECT_NE(ds.connectSpeedText, "LOCAL"); }},
    {"handle -1 is kept for standard I/O",
     {{2, "-1"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.commHandle, -1); }},
    {"emulation 0 is plain text",
     {{10, "0"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, 0); }},
    {"emulation 4 speaks ANSI",
     {{10, "4"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.ansiColor, -1); }},
    {"node 0 is node 1", {{11, "0"}}, [](const DoorState& ds) { EXPECT_EQ(ds.nodeNumber, 1); }},
    {"blanks around numbers are no damage",
     {{9, " 45 "}, {2, " 5"}},
     [](const DoorState& ds) {
       // Blanks are dropped before the strict number check, so " 45 " passes where "5x" is
       // refused.
       EXPECT_EQ(ds.minutesLeft, 45);
       EXPECT_EQ(ds.commHandle, 5);
     }},
};

TEST(Door32Sys, linesAsBbsesWriteThem) {
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.name);
    c.check(parsed(edited(kSample, c.edits)));
  }
}

struct DamageCase {
  const char* name;
  std::vector<std::string> lines;
  int errorNumber;
};

// At most 11 may be asked for, the length of the sample.
std::vector<std::string> firstLines(size_t count) {
  return std::vector<std::string>(kSample.begin(), kSample.begin() + count);
}

const DamageCase kDamages[] = {
    {"an empty file", {}, errors::kInputPastEnd},
    {"cut after ten lines", firstLines(10), errors::kInputPastEnd},
    {"no name at all", edited(kSample, {{6, ""}, {7, ""}}), errors::kInputPastEnd},
    {"a comm type that is a word", edited(kSample, {{1, "TELNET"}}), errors::kIllegalFunctionCall},
    {"comm type 3", edited(kSample, {{1, "3"}}), errors::kIllegalFunctionCall},
    {"a handle with letters after it", edited(kSample, {{2, "5x"}}), errors::kIllegalFunctionCall},
    {"an empty handle on a telnet call", edited(kSample, {{2, ""}}), errors::kIllegalFunctionCall},
    {"minutes left as a word", edited(kSample, {{9, "sixty"}}), errors::kIllegalFunctionCall},
    {"an empty security level", edited(kSample, {{8, ""}}), errors::kIllegalFunctionCall},
    {"emulation as a word", edited(kSample, {{10, "ANSI"}}), errors::kIllegalFunctionCall},
    {"a node with a fraction", edited(kSample, {{11, "1.5"}}), errors::kIllegalFunctionCall},
};

TEST(Door32Sys, damagedFileIsTheRunTimeReportNamingIt) {
  for (const auto& c : kDamages) {
    SCOPED_TRACE(c.name);
    // A new state per case, so that the kind of 0 expected at the end cannot be left over from an
    // earlier one.
    DoorState ds;
    ds.dropFilePath = "DOOR32.SYS";
    try {
      dropfiles::parseDoor32Sys(ds, crlfLines(c.lines), kNow);
      ADD_FAILURE() << "read as a caller";
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), c.errorNumber);
      EXPECT_EQ(e.errorLine(), dropfiles::kReadDoor32SysLine);
      EXPECT_EQ(e.path(), "DOOR32.SYS");
    }
    // The kind is what says which format was read, so a parse that fails must leave it at 0 and
    // not at 10.
    EXPECT_EQ(ds.dropFileKind, 0);
  }
}

}  // namespace
