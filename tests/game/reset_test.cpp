/*
 * Runs the full reset and the daily maintenance on the fixture's game directory and compares the
 * files they leave byte for byte. runReset turns the exception that ends the program into an exit
 * status, so that a test can go on to inspect the directory and the console. The new-month test
 * calls maintenance and then the announcement directly, to show that a change of month deletes
 * less than a reset does.
 */
#include "game/reset.h"

#include <gtest/gtest.h>

#include <string>

#include "game/visit_files.h"
#include "game_dir.h"

namespace {

class Reset : public testing_support::GameKitTest {};

// resetAll is expected to leave by throwing ProgramEnd. A plain return is recorded as a failure
// here, so it fails the test even where the caller ignores the status.
int runReset(output::Kit& kit) {
  try {
    game::resetAll(kit);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
  ADD_FAILURE() << "resetAll returned";
  return -1;
}

const std::string kHighScoreFile = "\"Nobody\"\r\n0\r\n\"07-04-1994\"\r\n";
// 19 spaces and the five characters of $0.00 fill a field of 24.
const std::string kHighScoreDisplayFile =
    "\"Nobody\"\r\n" + std::string(19, ' ') + "$0.00\r\n\"07-04-1994\"\r\n";

TEST_F(Reset, onAnEmptyDirectoryCreatesTheFilesAndReportsEachStep) {
  EXPECT_EQ(runReset(tk.kit), 0);
  EXPECT_EQ(tk.console.log.substr(0, 7), "{clear}");
  EXPECT_EQ(tk.console.written,
            "Resetting Sprizzle! Please wait......\r\n"
            "Deleting the LOG.....\r\n"
            "File not found - sprzl.log\r\n"
            "Resetting Maintenance Date.....\r\n"
            "Resetting Player Records.....\r\n"
            "Resetting High Score.....\r\n"
            "Deleting Bulletin Statistics.....\r\n"
            "File not found - sprzl33.bul\r\n"
            "Reset complete!\r\n");
  // The whole directory is compared, so a stray extra file fails the test as well as a missing
  // one.
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{
                            {"maint.dat", "\"07-04-1994\"\r\n7\r\n"},
                            {"players.dat", "1\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n"},
                            {"spzhigh.dat", kHighScoreFile},
                            {"spzhighc.dat", kHighScoreDisplayFile},
                        }));
  EXPECT_TRUE(tk.line.sent.empty());
}

TEST_F(Reset, deletesTheLogAndTopTenAndLeavesBulletinsSettingsAndScratch) {
  // Moves the clock off the 11-30-1994 stored below, so that dates written by the reset can be
  // told from old ones.
  tk.clock.time = {1994, 12, 1, 9, 0, 0, 0};
  put("SPRZL.LOG", "JOHN SMITH enter the door on 11-30-1994 at 10:00:00\r\n");
  put("SPRZL33.BUL", "list");
  put("SPRZL33.BLT", "plain");
  put("sprzl33g.blt", "colour");
  put("sysop.cfg", "a\r\nb\r\n5\r\n3\r\n");
  put("temp.dat", "scratch");
  put("spzhigh.dat", "\"JOHN SMITH\"\r\n12.5\r\n\"11-30-1994\"\r\n");
  put("players.dat", "2\r\n\"JOHN DOE\",\"11-30-1994\",0\r\n\"JOHN SMITH\",\"11-30-1994\",1\r\n");
  EXPECT_EQ(runReset(tk.kit), 0);
  EXPECT_EQ(tk.console.written.find("File not found"), std::string::npos);
  EXPECT_FALSE(exists("SPRZL.LOG"));
  EXPECT_FALSE(exists("SPRZL33.BUL"));
  EXPECT_EQ(contents("SPRZL33.BLT"), "plain");
  EXPECT_EQ(contents("sprzl33g.blt"), "colour");
  EXPECT_EQ(contents("sysop.cfg"), "a\r\nb\r\n5\r\n3\r\n");
  EXPECT_EQ(contents("temp.dat"), "scratch");
  EXPECT_EQ(contents("maint.dat"), "\"12-01-1994\"\r\n12\r\n");
  EXPECT_EQ(contents("players.dat"), "1\r\n\"JOHN DOE\",\"12-01-1994\",0\r\n");
  EXPECT_EQ(contents("spzhigh.dat"), "\"Nobody\"\r\n0\r\n\"12-01-1994\"\r\n");
}

TEST_F(Reset, theNextVisitTheSameDayKeepsWhatTheResetWrote) {
  // The reset stamps maint.dat with today's date, so maintenance for that date finds its work done
  // and rewrites nothing.
  runReset(tk.kit);
  EXPECT_FALSE(game::dailyMaintenance(tk.kit, "07-04-1994").firstOfDay);
  EXPECT_EQ(contents("maint.dat"), "\"07-04-1994\"\r\n7\r\n");
  EXPECT_EQ(contents("players.dat"), "1\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n");
}

TEST_F(Reset, newMonthStoresTheMonthAndDeletesOnlyTheTopTen) {
  // The stored month is 12 and today's is 1, so this also covers the turn of the year.
  tk.clock.time = {1995, 1, 1, 0, 5, 0, 0};
  put("maint.dat", "\"12-31-1994\"\r\n12\r\n");
  put("sprzl33.bul", "list");
  put("spzhigh.dat", kHighScoreFile);
  put("sprzl.log", "a line\r\n");
  tk.ds.screenDisplayOn = -1;
  EXPECT_TRUE(game::dailyMaintenance(tk.kit, "01-01-1995").newMonth);
  game::announceNewMonth(tk.kit);
  EXPECT_NE(tk.console.log.find("NEW MONTH! -- Resetting door -- please wait...."),
            std::string::npos);
  EXPECT_EQ(contents("maint.dat"), "\"01-01-1995\"\r\n1\r\n");
  EXPECT_FALSE(exists("sprzl33.bul"));
  EXPECT_EQ(contents("spzhigh.dat"), kHighScoreFile);
  EXPECT_EQ(contents("sprzl.log"), "a line\r\n");
}

TEST_F(Reset, monthIsTheNumberOfTheDatesFirstTwoCharacters) {
  EXPECT_EQ(game::monthOf("07-04-1994"), 7);
  EXPECT_EQ(game::monthOf("12-01-1994"), 12);
}

}  // namespace
