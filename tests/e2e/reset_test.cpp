// The sysop's RESET: every game file re-initialised from the console, no caller involved.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"

namespace e2e {
namespace {

// Runs the door with the RESET argument and checks its exit, its console messages and the files it
// leaves behind. Each test prepares a directory, either empty or filled with old game data, runs
// the door to its end and only then compares the files byte for byte. The parameter table pairs a
// spelling of the argument and a faked clock with the date and month expected in the files.
struct ResetDay {
  const char* name;
  const char* argument;
  const char* faketime;
  const char* date;
  const char* month;
};

// Names the case in failure messages and test lists.
void PrintTo(const ResetDay& value, std::ostream* out) { *out << value.name; }

class ResetOnEmptyDirectory : public ::testing::TestWithParam<ResetDay> {};

TEST_P(ResetOnEmptyDirectory, createsTheGameFilesForToday) {
  const ResetDay& day = GetParam();
  DoorDir dir(DoorDir::Contents::kEmpty);
  DoorOptions options;
  // The cases spell the word in upper, lower and mixed case, so all three must be recognised.
  options.arguments = {day.argument};
  options.faketime = day.faketime;
  options.line = CallerLine::kNone;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(0));

  // A std::string is needed here because the expected contents are built with +, which does not
  // join two character pointers.
  std::string date = day.date;
  // The date is quoted and padded to two digits, while the month on the second line is a bare
  // number: "07-04-1994" goes with 7.
  EXPECT_EQ(dir.read("maint.dat"), "\"" + date + "\"\r\n" + day.month + "\r\n");
  // The first line is the number of records that follow, so it has to agree with the single
  // placeholder player.
  EXPECT_EQ(dir.read("players.dat"), "1\r\n\"JOHN DOE\",\"" + date + "\",0\r\n");
  EXPECT_EQ(dir.read("spzhigh.dat"), "\"Nobody\"\r\n0\r\n\"" + date + "\"\r\n");
  EXPECT_EQ(dir.read("spzhighc.dat"),
            "\"Nobody\"\r\n                   $0.00\r\n\"" + date + "\"\r\n");
  // A reset creates only the four files above; it must not leave behind a log, a list, an error
  // file or a drop file.
  for (const char* absent : {"sprzl.log", "sprzl33.bul", "GTWICK.ERR", "DOOR.SYS"})
    EXPECT_FALSE(dir.exists(absent)) << absent;
}

INSTANTIATE_TEST_SUITE_P(Days, ResetOnEmptyDirectory,
                         ::testing::Values(ResetDay{"independenceDay", "RESET",
                                                    "@1994-07-04 14:03:22", "07-04-1994", "7"},
                                           ResetDay{"lowerCaseWord", "reset",
                                                    "@1999-12-31 22:00:00", "12-31-1999", "12"},
                                           ResetDay{"mixedCaseNewYear", "Reset",
                                                    "@2000-01-01 00:00:05", "01-01-2000", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row on which a line of the console starts with the message; 0 when none does.
int rowStartingWith(const Screen& screen, const std::string& message) {
  // rfind with position 0 tries only the start of the row, so a message further along does not
  // count. Rows are numbered from 1, which keeps 0 free for "not found", and the topmost match
  // wins.
  for (int row = 1; row <= screen.rows(); ++row)
    if (screen.rowText(row).rfind(message, 0) == 0) return row;
  return 0;
}

// Turns the order of the messages into row numbers, which must grow from step to step.
TEST(Reset, printsItsStepsInOrderOnTheConsole) {
  DoorDir dir(DoorDir::Contents::kEmpty);
  DoorOptions options;
  options.arguments = {"RESET"};
  options.line = CallerLine::kNone;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(0));

  const std::vector<std::string> steps{"Resetting Sprizzle! Please wait......",
                                       "Deleting the LOG.....",
                                       "Resetting Maintenance Date.....",
                                       "Resetting Player Records.....",
                                       "Resetting High Score.....",
                                       "Deleting Bulletin Statistics.....",
                                       "Reset complete!"};
  int previous = 0;
  for (const auto& step : steps) {
    int row = rowStartingWith(run.console(), step);
    // A missing step gives row 0, which can never be greater than previous, so this one comparison
    // catches both a missing and a misplaced message.
    EXPECT_GT(row, previous) << "\"" << step << "\" out of order or missing\n"
                             << run.console().dump();
    previous = row;
  }
  // The screen is cleared first.
  EXPECT_EQ(rowStartingWith(run.console(), steps.front()), 1) << run.console().dump();
}

// Fills the directory with old data of every kind, so that what is deleted, what is rewritten and
// what is left alone can be told apart by content.
TEST(Reset, deletesTheLogAndTopTenButKeepsSettingsAndBulletins) {
  DoorDir dir;
  dir.write("sprzl.log", "JOHN SMITH enter the door on 07-03-1994 at 10:00:00\r\n");
  dir.write("SPRZL33.BUL", "SPRZL33.BLT\r\n 5000 ,Old Champion\r\n");
  dir.write("SPRZL33.BLT", "plain bulletin\r\n");
  dir.write("SPRZL33G.BLT", "colour bulletin\r\n");
  dir.write("temp.dat", "                   $1.00\r\n");
  dir.write("maint.dat", "\"06-12-1994\"\r\n6\r\n");
  // Two records with an older date: after the reset the count must drop to 1, "AL" must be gone
  // and the remaining record must carry the new date.
  dir.write("players.dat", "2\r\n\"JOHN DOE\",\"06-12-1994\",0\r\n\"AL\",\"06-12-1994\",2\r\n");
  dir.write("spzhigh.dat", "\"AL\"\r\n12.5\r\n\"06-01-1994\"\r\n");
  // Read before the door runs, because the check below needs the bytes as they were.
  const std::string sysopCfg = dir.read("sysop.cfg");

  DoorOptions options;
  options.arguments = {"RESET"};
  options.line = CallerLine::kNone;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_FALSE(dir.exists("sprzl.log"));
  EXPECT_FALSE(dir.exists("sprzl33.bul"));
  EXPECT_EQ(dir.read("maint.dat"), "\"07-04-1994\"\r\n7\r\n");
  EXPECT_EQ(dir.read("players.dat"), "1\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n");
  EXPECT_EQ(dir.read("spzhigh.dat"), "\"Nobody\"\r\n0\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(dir.read("sysop.cfg"), sysopCfg);
  // The two bulletins and temp.dat hold recognisable texts, so a file that was rewritten would
  // fail here just like one that was deleted.
  EXPECT_EQ(dir.read("SPRZL33.BLT"), "plain bulletin\r\n");
  EXPECT_EQ(dir.read("SPRZL33G.BLT"), "colour bulletin\r\n");
  EXPECT_EQ(dir.read("temp.dat"), "                   $1.00\r\n");
}

TEST(Reset, neverTalksToTheCallerNorTouchesTheDropFile) {
  DoorDir dir;
  DoorSys doorSys = DoorSys::typical();
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.arguments = {"RESET"};
  // Unlike the other resets, this one gives the door a caller line. Only then does the empty log
  // below show that the door chose to stay silent.
  options.line = CallerLine::kDevice;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(0));

  EXPECT_EQ(run.caller().log(), "");
  // The whole drop file is compared with the bytes written before the run, so even a rewrite of a
  // single field would show.
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.bytes());
  EXPECT_TRUE(dir.exists("maint.dat"));
}

}  // namespace
}  // namespace e2e
