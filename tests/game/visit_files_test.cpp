/*
 * Covers what a caller's visit does to the game files: daily maintenance, the log line, admission
 * to the player list, and recordVisit, which combines them. The Admit tests work on a PlayerList
 * in memory, while the fixture tests lay out a directory, run a visit and compare the resulting
 * files. recordVisit needs maint.dat, players.dat, sysop.cfg and both high score files in place,
 * and throws GameFileError before its first write if one is missing or malformed. The later tests
 * check that nothing is sent to the caller under the directory lock and that two nodes at once
 * lose no record.
 */
#include "game/visit_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "game/game_file_error.h"
#include "game_dir.h"

namespace {

using game::Admission;

class VisitFiles : public testing_support::GameKitTest {
 protected:
  // A directory as the sysop leaves it after a reset earlier today.
  void layDownToday(const std::string& sysopCfg = "C:\\BBS\r\nC:\\BBS\r\n5\r\n3\r\n") {
    // The same day as the test clock, so a visit counts as a later one of the day and keeps the
    // players.dat laid down here.
    put("maint.dat", "\"07-04-1994\"\r\n7\r\n");
    put("players.dat", "1\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n");
    // The third line becomes daysPerPlay and the fourth playsPerDay, so the default text allows
    // three plays a day. Tests pass their own text to change that limit.
    put("sysop.cfg", sysopCfg);
    layDownHighScore();
  }
  void layDownHighScore() {
    put("spzhigh.dat", "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n");
    put("spzhighc.dat", "\"Nobody\"\r\n" + std::string(19, ' ') + "$0.00\r\n\"07-01-1994\"\r\n");
  }
  // Runs a complete visit under the given name. Successive calls act on the same directory, so
  // each one sees the records the earlier ones left.
  Admission visitAs(const std::string& name) {
    tk.ds.userName = name;
    return game::recordVisit(tk.kit).admission;
  }
};

struct NewMonthCase {
  // The month number kept on the second line of maint.dat, compared with the month in today's
  // date.
  float roundMonth;
  const char* today;
  bool expected;
};

TEST(NewMonth, testTable) {
  // A changed number alone is not enough: 12 followed by a February date is no new month, while 12
  // followed by January is. The day does not matter either, since a stored 0 gives way to January
  // 5.
  const NewMonthCase cases[] = {
      {11, "12-01-1994", true},  {12, "01-01-1995", true}, {1, "01-02-1995", false},
      {7, "07-15-1994", false},  {6, "07-01-1994", true},  {12, "12-31-1994", false},
      {12, "02-01-1995", false}, {0, "01-05-1995", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::isNewMonth(c.roundMonth, c.today), c.expected)
        << c.roundMonth << " " << c.today;
}

struct MaintenanceCase {
  const char* why;
  const char* maint;
  const char* today;
  const char* maintAfter;
  // Also stands for the opposite of newMonth, because the bulletin is deleted just when the month
  // changes.
  bool topTenKept;
};

TEST_F(VisitFiles, dailyMaintenanceTable) {
  const MaintenanceCase cases[] = {
      {"12-01 after 11", "\"11-30-1994\"\r\n11\r\n", "12-01-1994", "\"12-01-1994\"\r\n12\r\n",
       false},
      {"01-01 after 12", "\"12-31-1994\"\r\n12\r\n", "01-01-1995", "\"01-01-1995\"\r\n1\r\n",
       false},
      {"01-02 after 1", "\"01-01-1995\"\r\n1\r\n", "01-02-1995", "\"01-02-1995\"\r\n1\r\n", true},
      {"later day, same month", "\"07-04-1994\"\r\n7\r\n", "07-15-1994", "\"07-15-1994\"\r\n7\r\n",
       true},
  };
  for (const auto& c : cases) {
    // Maintenance rewrites or deletes these files, so they are laid down again for each case.
    put("maint.dat", c.maint);
    // The dates are marked x and there is a second player, so the check below can tell that the
    // list was replaced by a newly dated placeholder even when the month stays the same.
    put("players.dat", "2\r\n\"JOHN DOE\",\"x\",0\r\n\"JOHN SMITH\",\"x\",1\r\n");
    put("sprzl33.bul", "list");
    const game::Maintenance done = game::dailyMaintenance(tk.kit, c.today);
    EXPECT_TRUE(done.firstOfDay) << c.why;
    EXPECT_EQ(done.newMonth, !c.topTenKept) << c.why;
    EXPECT_EQ(contents("maint.dat"), c.maintAfter) << c.why;
    EXPECT_EQ(contents("players.dat"), std::string("1\r\n\"JOHN DOE\",\"") + c.today + "\",0\r\n")
        << c.why;
    EXPECT_EQ(exists("sprzl33.bul"), c.topTenKept) << c.why;
  }
}

TEST_F(VisitFiles, laterVisitsOfTheDayLeaveTheFilesAlone) {
  // The stored date equals today's, so the second player and the bulletin, which maintenance could
  // remove, must both survive.
  put("maint.dat", "\"07-04-1994\"\r\n7\r\n");
  put("players.dat", "2\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"A\",\"07-04-1994\",1\r\n");
  put("sprzl33.bul", "list");
  auto before = snapshot();
  EXPECT_FALSE(game::dailyMaintenance(tk.kit, "07-04-1994").firstOfDay);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(VisitFiles, logLineIsAppendedByteForByte) {
  tk.ds.userName = "JOHN SMITH";
  game::logVisit(tk.kit, "07-04-1994", "14:03:22");
  EXPECT_EQ(contents("sprzl.log"), "JOHN SMITH enter the door on 07-04-1994 at 14:03:22\r\n");
  tk.ds.userName = "MARY JONES";
  game::logVisit(tk.kit, "07-04-1994", "14:05:00");
  EXPECT_EQ(contents("sprzl.log"),
            "JOHN SMITH enter the door on 07-04-1994 at 14:03:22\r\n"
            "MARY JONES enter the door on 07-04-1994 at 14:05:00\r\n");
}

TEST(Admit, newCallerIsAppendedWithOnePlay) {
  // The placeholder list holds one entry, JOHN DOE with no plays, so a new caller lands at index
  // 1.
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 3), Admission::kAdmitted);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[1].playerName, "JOHN SMITH");
  EXPECT_EQ(list.entries[1].playDate, "07-04-1994");
  EXPECT_EQ(list.entries[1].playsToday, 1);
}

TEST(Admit, playsLimitOfThreeRefusesTheFourthVisit) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  for (int visit = 1; visit <= 3; ++visit)
    EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 3), Admission::kAdmitted);
  EXPECT_EQ(list.entries[1].playsToday, 3);
  // The visit finds three plays against a limit of three and is refused without being counted, so
  // playsToday stays at 3 and does not become 4.
  EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 3), Admission::kOutOfPlays);
  EXPECT_EQ(list.entries[1].playsToday, 3);
  EXPECT_EQ(list.entries.size(), 2u);
}

TEST(Admit, playsLimitOfZeroStillGivesOnePlay) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  // A name not yet on the list gets in whatever the limit. The next visit finds one play against a
  // limit of 0 and is refused.
  EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 0), Admission::kAdmitted);
  EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 0), Admission::kOutOfPlays);
}

TEST(Admit, namesCompareExactly) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  // With a limit of 1, a second match on this entry would be refused. The other case and the
  // trailing space are therefore admitted only as new names, giving the placeholder plus three
  // entries.
  game::admitPlayer(list, "JOHN SMITH", "07-04-1994", 1);
  EXPECT_EQ(game::admitPlayer(list, "John Smith", "07-04-1994", 1), Admission::kAdmitted);
  EXPECT_EQ(game::admitPlayer(list, "JOHN SMITH ", "07-04-1994", 1), Admission::kAdmitted);
  EXPECT_EQ(list.entries.size(), 4u);
}

TEST(Admit, johnDoeTakesOverThePlaceholder) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  // The placeholder is matched like any other entry, so its count goes from 0 to 1 and no second
  // record is added.
  EXPECT_EQ(game::admitPlayer(list, "JOHN DOE", "07-04-1994", 3), Admission::kAdmitted);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].playsToday, 1);
}

TEST(Admit, fullRoundRefusesNewAndKnownCallers) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  // The placeholder and P1 to P398 make 399 entries, which leaves one free place below the limit
  // of 400.
  for (int i = 1; i < 399; ++i) game::admitPlayer(list, "P" + std::to_string(i), "07-04-1994", 3);
  ASSERT_EQ(list.entries.size(), 399u);
  EXPECT_EQ(game::admitPlayer(list, "LAST ONE", "07-04-1994", 3), Admission::kAdmitted);
  ASSERT_EQ(list.entries.size(), 400u);
  EXPECT_EQ(game::admitPlayer(list, "NEW CALLER", "07-04-1994", 3), Admission::kRoundFull);
  // P1 has used one play of three, so the refusal comes from the full list and not from the limit.
  // A full list takes precedence over a known name.
  EXPECT_EQ(game::admitPlayer(list, "P1", "07-04-1994", 3), Admission::kRoundFull);
  EXPECT_EQ(list.entries.size(), 400u);
  EXPECT_EQ(list.entries[1].playsToday, 1);
}

TEST_F(VisitFiles, firstCallerOfTheDayIsRecordedAfterThePlaceholder) {
  // Yesterday's date makes this the first visit of the day: maintenance drops X and restores the
  // placeholder before the caller is added, so two records remain and not three.
  put("maint.dat", "\"07-03-1994\"\r\n7\r\n");
  put("players.dat", "2\r\n\"JOHN DOE\",\"07-03-1994\",0\r\n\"X\",\"07-03-1994\",3\r\n");
  put("sysop.cfg", "C:\\BBS\\ANSI\r\nC:\\BBS\\PLAIN\r\n5\r\n3\r\n");
  layDownHighScore();
  tk.ds.userName = "JOHN SMITH";
  game::VisitRecord visit = game::recordVisit(tk.kit);
  EXPECT_EQ(visit.admission, Admission::kAdmitted);
  EXPECT_EQ(visit.config.colorBulletinTarget, "C:\\BBS\\ANSI");
  EXPECT_EQ(visit.config.daysPerPlay, 5);
  EXPECT_EQ(visit.config.playsPerDay, 3);
  EXPECT_EQ(contents("maint.dat"), "\"07-04-1994\"\r\n7\r\n");
  EXPECT_EQ(contents("players.dat"),
            "2\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"JOHN SMITH\",\"07-04-1994\",1\r\n");
  EXPECT_EQ(contents("sprzl.log"), "JOHN SMITH enter the door on 07-04-1994 at 14:03:22\r\n");
}

TEST_F(VisitFiles, refusedVisitIsLoggedButLeavesThePlayersAlone) {
  layDownToday("a\r\nb\r\n5\r\n1\r\n");
  EXPECT_EQ(visitAs("JOHN SMITH"), Admission::kAdmitted);
  std::string players = contents("players.dat");
  // The limit is one play, so this visit is refused. It still adds a log line, but players.dat
  // must keep its bytes.
  EXPECT_EQ(visitAs("JOHN SMITH"), Admission::kOutOfPlays);
  EXPECT_EQ(contents("players.dat"), players);
  EXPECT_EQ(contents("sprzl.log"),
            "JOHN SMITH enter the door on 07-04-1994 at 14:03:22\r\n"
            "JOHN SMITH enter the door on 07-04-1994 at 14:03:22\r\n");
}

TEST_F(VisitFiles, fullRoundOnFileIsRefusedUnchanged) {
  layDownToday();
  std::string players = "400\r\n";
  // P0 is on file with one play and the limit is three, so only the count of 400 can cause the
  // refusal.
  for (int i = 0; i < 400; ++i) players += "\"P" + std::to_string(i) + "\",\"07-04-1994\",1\r\n";
  put("players.dat", players);
  EXPECT_EQ(visitAs("P0"), Admission::kRoundFull);
  EXPECT_EQ(contents("players.dat"), players);
  EXPECT_TRUE(exists("sprzl.log"));
}

TEST_F(VisitFiles, nameWithDoubleQuotesIsFoundOnTheNextVisit) {
  layDownToday("a\r\nb\r\n5\r\n2\r\n");
  // Double quotes delimit strings in players.dat, so the name is stored with single quotes. The
  // lookup has to allow for the same replacement, or each visit would add a new record with a
  // fresh set of plays.
  EXPECT_EQ(visitAs("JOE \"THE BOSS\" SMITH"), Admission::kAdmitted);
  EXPECT_EQ(visitAs("NEXT CALLER"), Admission::kAdmitted);
  EXPECT_EQ(contents("players.dat"),
            "3\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"JOE 'THE BOSS' SMITH\",\"07-04-1994\",1\r\n"
            "\"NEXT CALLER\",\"07-04-1994\",1\r\n");
  EXPECT_EQ(visitAs("JOE \"THE BOSS\" SMITH"), Admission::kAdmitted);
  // The limit is two and this is the third visit under the name, so the refusal shows that the
  // earlier visits were counted on one record.
  EXPECT_EQ(visitAs("JOE \"THE BOSS\" SMITH"), Admission::kOutOfPlays);
  EXPECT_EQ(game::readPlayers(files).entries.size(), 3u);
}

struct LockCase {
  const char* name;
  const char* maint;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the bytes of the struct.
void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class VisitLock : public VisitFiles, public ::testing::WithParamInterface<LockCase> {};

TEST_P(VisitLock, sendsNothingToTheCallerWhileTheDirectoryIsLocked) {
  layDownToday();
  put("maint.dat", GetParam().maint);
  put("sprzl33.bul", "list");
  testing_support::LockedSends sends;
  // The watch has to be in place before recordVisit runs, or its sends would go uncounted.
  sends.watch(tk);
  tk.ds.userName = "JOHN SMITH";
  EXPECT_EQ(game::recordVisit(tk.kit).admission, Admission::kAdmitted);
  // Keeps the next check meaningful: with no sends at all, a count of zero under the lock would
  // prove nothing.
  EXPECT_GT(sends.sends, 0);
  EXPECT_EQ(sends.whileLocked, 0);
  EXPECT_FALSE(testing_support::gameDirectoryLocked());
}

// One case for each path through maintenance: no work, a new player list, and a new list with the
// bulletin deleted as well. The clock stands at 07-04-1994, so the stored month 6 makes the last
// one a new month.
INSTANTIATE_TEST_SUITE_P(Days, VisitLock,
                         ::testing::Values(LockCase{"sameDay", "\"07-04-1994\"\r\n7\r\n"},
                                           LockCase{"newDay", "\"07-03-1994\"\r\n7\r\n"},
                                           LockCase{"newMonth", "\"06-30-1994\"\r\n6\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* why;
  const char* file;
  const char* bytes;  // nullptr: the file is missing
};

TEST_F(VisitFiles, brokenGameFileStopsTheVisitBeforeAnythingIsWritten) {
  const BrokenCase cases[] = {
      {"maint.dat missing", "maint.dat", nullptr},
      {"maint.dat without month", "maint.dat", "\"07-03-1994\"\r\n"},
      {"players.dat missing", "players.dat", nullptr},
      {"players.dat count exceeds records", "players.dat",
       "3\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n"},
      {"players.dat count above 400", "players.dat", "401\r\n"},
      {"sysop.cfg missing", "sysop.cfg", nullptr},
      {"sysop.cfg too short", "sysop.cfg", "a\r\nb\r\n5\r\n"},
      // Read only when the play starts and at V, but checked before the visit writes.
      {"spzhigh.dat missing", "spzhigh.dat", nullptr},
      {"spzhigh.dat without its date", "spzhigh.dat", "\"ANN\"\r\n5\r\n"},
      {"spzhighc.dat missing", "spzhighc.dat", nullptr},
  };
  for (const auto& c : cases) {
    // Starts each case from an empty directory. Removing it also removes the process's current
    // directory, so the new one must be entered again before relative file names work.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    std::filesystem::current_path(dir_);
    layDownToday();
    // A new day for every file but a broken players.dat, which a new day would replace.
    if (std::string(c.file) != "players.dat") put("maint.dat", "\"07-03-1994\"\r\n7\r\n");
    if (c.bytes)
      put(c.file, c.bytes);
    else
      std::filesystem::remove(dir_ / c.file);
    // Taken after the damage is done, so the comparison covers only what the visit itself changes.
    auto before = snapshot();
    tk.ds.userName = "JOHN SMITH";
    try {
      game::recordVisit(tk.kit);
      ADD_FAILURE() << c.why;
    } catch (const game::GameFileError& e) {
      // The error must name the damaged file, which also shows that the visit stopped for the
      // intended reason and not over some other file.
      EXPECT_EQ(e.file(), c.file) << c.why;
    }
    EXPECT_EQ(snapshot(), before) << c.why;
  }
}

TEST_F(VisitFiles, nodesVisitingAtTheSameMomentAreAllRecorded) {
  // Each caller name below is used once, so the limit of three plays refuses nobody.
  layDownToday("a\r\nb\r\n5\r\n3\r\n");
  std::atomic<int> failures{0};
  auto node = [&failures](int number) {
    // Each thread has its own kit, so the two share only the game directory and the failure
    // counter, which is atomic because both may raise it.
    testing_support::TestKit nodeKit;
    for (int i = 0; i < 60; ++i) {
      nodeKit.ds.userName = "NODE" + std::to_string(number) + " CALLER " + std::to_string(i);
      try {
        game::recordVisit(nodeKit.kit);
      } catch (const std::exception&) {
        // An exception that left the thread function would end the whole test program, so it is
        // counted here and checked after the joins.
        ++failures;
      }
    }
  };
  std::thread first(node, 1), second(node, 2);
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  game::PlayerList list = game::readPlayers(files);
  // Two nodes with 60 callers each, plus the placeholder, make 121 entries. If one node overwrote
  // the other's update, there would be fewer.
  EXPECT_EQ(list.entries.size(), 121u);
  std::string log = contents("sprzl.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 120);
}

}  // namespace
