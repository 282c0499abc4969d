/*
 * Checks what the program does on a fatal error: the text for an error number, the layout of the
 * log line, and how the report shows, logs and ends. Reports run on a fake kit that records
 * console and line output and gives a set time. They leave by throwing platform::ProgramEnd, which
 * endStatus catches, so a test can then look at the console, the line and GTWICK.ERR. Kit and
 * directory last through one test, so a second report in it finds what the first left.
 */
#include "output/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::TestKit;

struct TextCase {
  int errorNumber;
  const char* text;
};

TEST(ErrorText, everyKnownNumberHasItsTextAndOthersAreUndefined) {
  // The last rows probe the gaps: 0 lies below the table, 8 and 12 between known numbers, 77 just
  // above the highest, and -53 would find "File not found" if a lookup dropped the sign.
  const std::vector<TextCase> cases = {
      {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
      {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
      {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
      {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
      {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
      {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
      {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
      {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
      {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
      {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
      {76, "Path not found"},     {0, "Undefined error"},        {8, "Undefined error"},
      {12, "Undefined error"},    {77, "Undefined error"},       {-53, "Undefined error"},
  };
  for (const auto& c : cases) EXPECT_EQ(output::errorText(c.errorNumber), c.text) << c.errorNumber;
}

TEST(ErrorLogLine, numbersAreNumberItems) {
  // A number item has a sign place in front and a blank behind: 53 goes in as " 53 ", which with
  // the blanks of the fixed text makes two on either side.
  EXPECT_EQ(output::errorLogLine(53, 10, "07-04-1994", "14:03:22"),
            "Gatewick: ERROR #  53  in Line 10  ON 07-04-1994 AT 14:03:22");
  EXPECT_EQ(output::errorLogLine(53, 0, "12-31-1999", "23:59:59"),
            "Gatewick: ERROR #  53  in Line 0  ON 12-31-1999 AT 23:59:59");
  // A minus takes the sign place, so -20 follows the word Line with no blank between.
  EXPECT_EQ(output::errorLogLine(-1, -20, "01-02-2003", "04:05:06"),
            "Gatewick: ERROR # -1  in Line-20  ON 01-02-2003 AT 04:05:06");
}

// Each test runs in its own empty directory, where GTWICK.ERR is written.
class ReportError : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    t.ds.localMode = 0;
    t.line.opened = true;
    t.ds.screenDisplayOn = -1;
  }
  // Runs the report and returns the exit status it ends the program with.
  template <typename Report>
  int endStatus(Report report) {
    try {
      report();
    } catch (const platform::ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the report returned";
    return -1;
  }
  TestKit t;
};

// A failure at start-up can come before the console was taken: the report takes it first,
// both for an error number and for a kit error.
TEST_F(ReportError, takesTheConsoleBeforeShowingAnything) {
  EXPECT_EQ(endStatus([&] { output::reportError(t.kit, 53, 0); }), 1);
  EXPECT_EQ(t.console.resumes, 1);
  EXPECT_EQ(t.console.logAtFirstResume, "");
  // A fresh fake console, so that the count and the log kept at the first resume belong to the
  // second report alone.
  t.console = {};
  EXPECT_EQ(endStatus([&] {
              output::reportError(t.kit, errors::KitError(53, 110, "DOOR.CFG", "no DOOR.CFG"));
            }),
            1);
  EXPECT_EQ(t.console.resumes, 1);
  EXPECT_EQ(t.console.logAtFirstResume, "");
  // Without this, an empty log at the first resume could also mean that nothing was shown at all.
  EXPECT_NE(t.console.log, "");
}

TEST_F(ReportError, showsTheFailureLocallyLogsItAndEnds) {
  EXPECT_EQ(endStatus([&] { output::reportError(t.kit, 53, 0); }), 1);
  EXPECT_EQ(t.console.log,
            "{attr 12,0,blink}{bell}{nl}File not found{attr 15,0}  Aborting.......{nl}{bell}");
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: ERROR #  53  in Line 0  ON 07-04-1994 AT 14:03:22\r\n");
}

TEST_F(ReportError, beforeTheLineIsOpenAStandardIoCallerIsToldNothing) {
  // A BBS that runs the door on standard I/O sets no COMn: the terminal may be the caller's.
  t.line.opened = false;
  // With no COM1 set and no word LOCAL here, the display is dropped, but the log line and the exit
  // status stay as usual.
  t.ds.commandTail = "DOOR.CFG";
  EXPECT_EQ(
      endStatus([&] { output::reportError(t.kit, errors::KitError(53, 130, "DOOR.SYS", "x")); }),
      1);
  EXPECT_EQ(t.console.log, "");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: ERROR #  53  in Line 130  ON 07-04-1994 AT 14:03:22\r\n");
  // With the caller on a line of its own, or the word LOCAL, the terminal is the sysop's.
  t.environment.values["COM1"] = "/dev/ttyS0";
  endStatus([&] { output::reportError(t.kit, 53, 0); });
  EXPECT_NE(t.console.written.find("File not found"), std::string::npos);
}

TEST_F(ReportError, localInsideAPathDoesNotMakeTheTerminalTheSysops) {
  t.line.opened = false;
  t.ds.commandTail = "/USR/LOCAL/DOOR.CFG";
  EXPECT_EQ(endStatus([&] { output::reportError(t.kit, 53, 0); }), 1);
  EXPECT_EQ(t.console.log, "");
  // The same path, now with the word standing on its own; it counts in small letters too.
  t.ds.commandTail = "/USR/LOCAL/DOOR.CFG local";
  endStatus([&] { output::reportError(t.kit, 53, 0); });
  EXPECT_NE(t.console.written.find("File not found"), std::string::npos);
}

TEST_F(ReportError, unknownNumberShowsUndefinedError) {
  endStatus([&] { output::reportError(t.kit, 77, 3); });
  // written lacks the attribute marks that log puts between the two parts, so both can be sought
  // as one string.
  EXPECT_NE(t.console.written.find("Undefined error  Aborting......."), std::string::npos);
}

TEST_F(ReportError, successiveReportsAppendToTheLog) {
  endStatus([&] { output::reportError(t.kit, 53, 10); });
  t.clock.set(15, 0, 1);
  endStatus([&] { output::reportError(t.kit, 62, 20); });
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: ERROR #  53  in Line 10  ON 07-04-1994 AT 14:03:22\r\n"
            "Gatewick: ERROR #  62  in Line 20  ON 07-04-1994 AT 15:00:01\r\n");
}

TEST_F(ReportError, namesTheFileForTheSysop) {
  endStatus([&] { output::reportError(t.kit, 53, 4, "C:\\BBS\\DOOR.SYS"); });
  EXPECT_EQ(t.console.log,
            "{attr 12,0,blink}{bell}{nl}File not found{attr 15,0}  Aborting.......{nl}"
            "  File: C:\\BBS\\DOOR.SYS{nl}{bell}");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: ERROR #  53  in Line 4  ON 07-04-1994 AT 14:03:22\r\n");
}

TEST_F(ReportError, controlBytesOfAFileNameAreNotSentToTheConsole) {
  // The escape and the bell each come out as ?, while the printable [2J stays; passed on raw, that
  // sequence would clear the terminal.
  endStatus([&] { output::reportError(t.kit, 53, 4, "DOOR\x1b[2J.SYS\a"); });
  EXPECT_NE(t.console.written.find("  File: DOOR?[2J.SYS?"), std::string::npos);
  EXPECT_EQ(t.console.written.find('\x1b'), std::string::npos);
}

TEST_F(ReportError, kitErrorClearsTheLocalWindowFirst) {
  const errors::KitError error(errors::kInputPastEnd, 7, "CALLINFO.BBS", "line 12");
  EXPECT_EQ(endStatus([&] { output::reportError(t.kit, error); }), 1);
  EXPECT_EQ(t.console.log,
            "{clear}{attr 12,0,blink}{bell}{nl}Input Past End{attr 15,0}  Aborting.......{nl}"
            "  File: CALLINFO.BBS{nl}{bell}");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: ERROR #  62  in Line 7  ON 07-04-1994 AT 14:03:22\r\n");
}

TEST_F(ReportError, programEndsEvenWhenTheLogCannotBeWritten) {
  // A directory of that name keeps the log from being opened as a file, so the report has to get
  // past the failure and still show its text and end.
  std::filesystem::create_directory(dir_ / "GTWICK.ERR");
  EXPECT_EQ(endStatus([&] { output::reportError(t.kit, 61, 2); }), 1);
  EXPECT_NE(t.console.written.find("Disk Full  Aborting......."), std::string::npos);
}

}  // namespace
