// What a finished play leaves behind: the all-time high score, the month's top ten, the two
// bulletins and their copies, and how a reset and a new month clear them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using play::Cents;
namespace fs = std::filesystem;

const std::string kToday = "07-04-1994";
const std::string kAllTime = "-- You have the ALLTIME HIGH SCORE!! --";
const std::string kNewMonth = "NEW MONTH! -- Resetting door -- please wait....";

using Entry = load::TopTenEntry;

// The ten ranks: the given entries, then empty ones.
std::vector<Entry> ranks(std::vector<Entry> entries) {
  while (entries.size() < 10) entries.push_back({0, "NO NAME"});
  return entries;
}

std::string scoreItem(int score) {
  return (score < 0 ? "-" : " ") + std::to_string(score < 0 ? -score : score) + " ";
}

std::string listFile(const std::vector<Entry>& entries) {
  std::string out = "SPRZL33.BLT\r\n";
  for (const auto& e : ranks(entries)) out += scoreItem(e.score) + "," + e.name + "\r\n";
  return out;
}

// The bulletins come from the load tests' oracle; these take the entries and the moment in the
// form this file writes them.
std::string scoreField(int score) { return load::scoreField(score); }

// The ten ranks as the oracle takes them.
load::TopTenEntries topTen(const std::vector<Entry>& entries) {
  load::TopTenEntries ten;
  const std::vector<Entry> all = ranks(entries);
  for (size_t i = 0; i < all.size(); ++i) ten.at(i) = all[i];
  return ten;
}

// "07-04-1994 at 14:03": the date before the " at ", the time after it.
std::string_view dateOf(std::string_view when) { return when.substr(0, when.find(" at ")); }
std::string_view timeOf(std::string_view when) {
  const size_t at = when.find(" at ");
  return at == std::string_view::npos ? std::string_view() : when.substr(at + 4);
}

std::string dateLine(std::string_view when) { return load::dateLine(dateOf(when), timeOf(when)); }

// Names from column 15 and scores from column 57; rank 10's number starts a column earlier.
std::string plainBulletin(std::string_view when, const std::vector<Entry>& entries) {
  return load::plainBulletin(topTen(entries), dateOf(when), timeOf(when));
}

// Cursor moves instead of blanks: names from column 16, scores from column 61.
std::string ansiBulletin(std::string_view when, const std::vector<Entry>& entries) {
  return load::ansiBulletin(topTen(entries), dateOf(when), timeOf(when));
}

// The three files the top-ten routines write are exactly these.
void expectListAndBulletins(const DoorDir& dir, std::string_view when,
                            const std::vector<Entry>& entries) {
  EXPECT_EQ(dir.read("SPRZL33.BUL"), listFile(entries));
  EXPECT_EQ(dir.read("SPRZL33.BLT"), plainBulletin(when, entries))
      << visible(dir.read("SPRZL33.BLT"));
  EXPECT_EQ(dir.read("SPRZL33G.BLT"), ansiBulletin(when, entries))
      << visible(dir.read("SPRZL33G.BLT"));
}

// One visit of a caller, from the opening screen to the door's end. The play goes from the
// status screen up to the top-ten question; then the caller answers.
void visitAs(const DoorDir& dir, const std::string& userName, const char* faketime,
             const std::function<void(DoorRun&)>& playToTopTen, const char* answer = "N") {
  dir.writeDoorSys(DoorSys::typical().set(10, userName));
  DoorRun run(dir.path(), clockAt(faketime));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  playToTopTen(run);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 15, visit::kTopTenQuestion));
  if (std::string(answer) == "N") {
    ASSERT_TRUE(visit::declineTopTen(caller));
    ASSERT_TRUE(visit::farewell(caller));
    ASSERT_TRUE(run.expectExit(0));
  }
}

void quitAtOnce(DoorRun& run) { run.type("Q"); }

// One day of the given order, then Q at the prompt; the cash it ended with.
std::function<void(DoorRun&)> oneDayThenQuit(const char* cups, const char* price, Cents& cash) {
  return [=, &cash](DoorRun& run) {
    play::DayPlayed day;
    ASSERT_TRUE(play::playDay(run, cups, price, day));
    ASSERT_EQ(day.after, play::AfterDay::kPrompt);
    cash = 100 + day.results.profit;
    ASSERT_TRUE(play::showsStatus(run.caller(), {" 2", cash, 2 + day.costRise}));
    run.type("Q");
  };
}

struct Standing {
  const char* name;
  bool afterReset;  // else spzhigh.dat and spzhighc.dat as below
  const char* holder;
  const char* amount;
  const char* picture;
  bool newHigh;
};

// Names the case in failure messages and test lists.
void PrintTo(const Standing& value, std::ostream* out) { *out << value.name; }

class QuitAtTheFirstPrompt : public ::testing::TestWithParam<Standing> {};

TEST_P(QuitAtTheFirstPrompt, scoresTheStartingCashAgainstTheAllTimeHigh) {
  const Standing& standing = GetParam();
  DoorDir dir;
  if (standing.afterReset) {
    ASSERT_EQ(dir.reset("@1994-07-04 09:00:00"), 0);
  } else {
    dir.writeGameFiles(kToday, 7);
    dir.write("spzhigh.dat", spzHighDat(standing.holder, standing.amount, "06-12-1994"));
    dir.write("spzhighc.dat", spzHighcDat(standing.holder, standing.picture, "06-12-1994"));
  }
  const std::string highBefore = dir.read("spzhigh.dat");
  const std::string highcBefore = dir.read("spzhighc.dat");
  dir.writeDoorSys(DoorSys::typical());
  DoorRun run(dir.path(), clockAt("@1994-07-04 14:03:00"));
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  const std::string& log = run.caller().log();
  if (standing.newHigh) {
    // Centred on row 2, blinking white, with a bell to the caller.
    const std::string column = std::to_string(visit::centredColumn(kAllTime));
    EXPECT_NE(
        log.find("\x1b[2;" + column + "f\x1b[1;37;40m\x1b[5;37;40m" + kAllTime + "\x1b[0m\x07"),
        std::string::npos)
        << visible(log);
    EXPECT_EQ(dir.read("spzhigh.dat"), "\"JOHN SMITH\"\r\n1\r\n\"07-04-1994\"\r\n");
    EXPECT_EQ(dir.read("spzhighc.dat"),
              "\"JOHN SMITH\"\r\n                   $1.00\r\n\"07-04-1994\"\r\n");
  } else {
    EXPECT_EQ(log.find(kAllTime), std::string::npos);
    EXPECT_EQ(dir.read("spzhigh.dat"), highBefore);
    EXPECT_EQ(dir.read("spzhighc.dat"), highcBefore);
  }
  // The top ten is checked either way, and 1.00 scores 1.
  expectListAndBulletins(dir, "07-04-1994 at 14:03", {{1, "John Smith"}});
}

INSTANTIATE_TEST_SUITE_P(
    HighScores, QuitAtTheFirstPrompt,
    ::testing::Values(Standing{"afterReset", true, "", "", "", true},
                      Standing{"aboveALowerHigh", false, "AL", ".99", "$0.99", true},
                      Standing{"equalToTheHigh", false, "AL", "1", "$1.00", false},
                      Standing{"belowTheHigh", false, "AL", "1.5", "$1.50", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Shown {
  const char* name;
  const char* holder;
  const char* picture;
  const char* date;
};

// Names the case in failure messages and test lists.
void PrintTo(const Shown& value, std::ostream* out) { *out << value.name; }

class ViewHighScore : public ::testing::TestWithParam<Shown> {};

TEST_P(ViewHighScore, showsHolderAmountAndDateFromColumn30AndReturns) {
  const Shown& shown = GetParam();
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.write("spzhighc.dat", spzHighcDat(shown.holder, shown.picture, shown.date));
  dir.writeDoorSys(DoorSys::typical());
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.type("V");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  struct Line {
    int row;
    std::string text;
  };
  for (const Line& line : {Line{11, shown.holder}, Line{14, shown.picture}, Line{17, shown.date}}) {
    EXPECT_EQ(screen.text(line.row, 30, static_cast<int>(line.text.size())), line.text)
        << screen.dump();
    // Nothing of the frame is left standing in the value's row beyond it.
    EXPECT_EQ(screen.cell(line.row, 30 + static_cast<int>(line.text.size())).text, " ");
    for (int c = 30; c < 30 + static_cast<int>(line.text.size()); ++c) {
      EXPECT_EQ(screen.cell(line.row, c).fg, 15) << line.row << "," << c;
      EXPECT_EQ(screen.cell(line.row, c).bg, 0) << line.row << "," << c;
    }
  }
  EXPECT_FALSE(screen.contains("Days left"));
  run.type("\r");
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  EXPECT_TRUE(play::showsStatus(screen, {" 3", 100, 2}));
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ViewHighScore,
    ::testing::Values(Shown{"nobodyAfterReset", "Nobody", "$0.00", "07-04-1994"},
                      Shown{"aCaller", "JOHN SMITH", "$1,234.50", "06-30-1994"},
                      Shown{"millions", "MARY ANN O'HARA", "$12,345,678.90", "01-31-1994"},
                      // Markup characters in a stored name or date are the holder's text: shown
                      // as written, white on black, never as colours.
                      Shown{"markupInTheFile", "Ann|Marie| %^X^ *@y@", "$1.00", "{06}-30-1994"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopTen, threeCallersMakeTheListAndBothBulletinsAndTheirCopies) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  SysopCfg config;
  config.colorBulletinTarget = "bul";
  config.plainBulletinTarget = "bul/plain.txt";
  dir.writeSysopCfg(config);

  visitAs(dir, "JOHN SMITH", "@1994-07-04 14:03:00", quitAtOnce);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  expectListAndBulletins(dir, "07-04-1994 at 14:03", {{1, "John Smith"}});

  // 0.80 scores 0, which enters nowhere; the files are written again all the same.
  Cents maryCash = 0;
  visitAs(dir, "MARY ANN O'HARA", "@1994-07-04 15:10:00", oneDayThenQuit("10", ".60", maryCash));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(maryCash, 80);
  expectListAndBulletins(dir, "07-04-1994 at 15:10", {{1, "John Smith"}});

  // A day at a profitable price: the weather decides the score, the rules where it goes.
  Cents alCash = 0;
  dir.writeDoorSys(DoorSys::typical().set(10, "BIG AL"));
  DoorRun run(dir.path(), clockAt("@1994-07-04 16:20:00"));
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  oneDayThenQuit("40", ".10", alCash)(run);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
  const int alScore = static_cast<int>(alCash / 100);
  std::vector<Entry> entries{{1, "John Smith"}};
  // A score must beat an entry strictly; on a tie the older entry stays ahead.
  if (alScore > 1) entries.insert(entries.begin(), {alScore, "Big Al"});
  if (alScore == 1) entries.push_back({1, "Big Al"});
  const std::string when = "07-04-1994 at 16:20";
  expectListAndBulletins(dir, when, entries);

  // Y shows the colour bulletin on the caller's screen.
  run.type("y");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  const std::vector<Entry> all = ranks(entries);
  EXPECT_EQ(screen.text(1, 29, 24), "Sprizzle! Top Ten Scores") << screen.dump();
  EXPECT_EQ(screen.cell(1, 29).fg, 15);
  EXPECT_EQ(screen.text(2, 23, 35), dateLine(when));
  EXPECT_EQ(screen.cell(2, 23).fg, 10);
  // The bulletin's double lines, closed into a box to column 80 by the frame shown over it.
  std::string bars;
  for (int i = 0; i < 78; ++i) bars += "\u2550";
  EXPECT_EQ(screen.text(3, 1, 80), "\u2554" + bars + "\u2557");
  EXPECT_EQ(screen.cell(3, 1).fg, 14);
  for (int rank = 1; rank <= 10; ++rank) {
    const int row = rank + 3;
    const Entry& e = all[static_cast<size_t>(rank - 1)];
    const std::string number = std::to_string(rank) + ". ";
    const int numberColumn = 16 - static_cast<int>(number.size());
    if (e.score == 0 && e.name == "NO NAME") {
      // A rank nobody holds: dim dots from column 16 to the end of the score field.
      std::string dots;
      for (int i = 0; i < 55; ++i) dots += "\u00b7";
      EXPECT_EQ(screen.text(row, numberColumn, static_cast<int>(number.size()) + 55), number + dots)
          << screen.dump();
      EXPECT_EQ(screen.cell(row, 16).fg, 3) << "rank " << rank;
      EXPECT_EQ(screen.cell(row, 70).fg, 3) << "rank " << rank;
      continue;
    }
    const int length = static_cast<int>(number.size() + e.name.size());
    EXPECT_EQ(screen.text(row, numberColumn, length), number + e.name) << screen.dump();
    EXPECT_EQ(screen.cell(row, numberColumn - 1).text, " ");
    EXPECT_EQ(screen.text(row, 61, 10), scoreField(e.score)) << "rank " << rank;
    EXPECT_EQ(screen.cell(row, 16).fg, rank == 1 ? 12 : 11) << "rank " << rank;
    EXPECT_EQ(screen.cell(row, 70).fg, rank == 1 ? 12 : 11) << "rank " << rank;
  }
  EXPECT_EQ(screen.text(14, 1, 80), "\u255a" + bars + "\u255d");
  for (int row = 4; row <= 13; ++row) EXPECT_EQ(screen.text(row, 80, 1), "\u2551") << row;
  EXPECT_EQ(screen.cell(14, 79).fg, 14);
  run.type("\r");
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  // A directory target keeps the bulletin's name; a file target is the copy itself.
  EXPECT_EQ(dir.listing("bul").size(), 2u);
  EXPECT_EQ(dir.read("bul/SPRZL33G.BLT"), ansiBulletin(when, entries));
  EXPECT_EQ(dir.read("bul/plain.txt"), plainBulletin(when, entries));
  EXPECT_EQ(dir.read("spzhigh.dat"), alCash > 100
                                         ? spzHighDat("BIG AL", play::plainAmount(alCash), kToday)
                                         : spzHighDat("JOHN SMITH", "1", kToday));
}

// A list planted with escape sequences and a name of 4000 characters: every name is read back
// as the game stores one (no control characters, 40 characters at most), so neither file nor
// the caller's screen carries the sequences, and the top ten still fits its frame.
TEST(TopTen, plantedNamesReachTheBulletinsAndTheScreenCleanedAndCut) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  SysopCfg config;
  config.colorBulletinTarget = "bul";
  config.plainBulletinTarget = "bul";
  dir.writeSysopCfg(config);
  const std::string longName(4000, 'W');
  dir.write("SPRZL33.BUL", listFile({{900,
                                      "\x1b[2J\x1b[H\x1b]0;PWNED\x07"
                                      "Evil Twin"},
                                     {800, longName},
                                     {700, "\x1b[5mBlink Bob\x1b[0m"}}));
  const std::vector<Entry> entries{{900, "[2J[H]0;PWNEDEvil Twin"},
                                   {800, longName.substr(0, 40)},
                                   {700, "[5mBlink Bob[0m"},
                                   {1, "John Smith"}};

  dir.writeDoorSys(DoorSys::typical().set(10, "JOHN SMITH"));
  DoorRun run(dir.path(), clockAt("@1994-07-04 14:03:00"));
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.type("Q");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
  const std::string when = "07-04-1994 at 14:03";
  expectListAndBulletins(dir, when, entries);
  for (const char* copy : {"bul/SPRZL33G.BLT", "bul/SPRZL33.BLT"})
    EXPECT_EQ(dir.read(copy), dir.read(copy + 4)) << copy;

  run.type("y");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  // Nothing cleared or scrolled the screen: the title and the frame stand where they belong.
  EXPECT_EQ(screen.text(1, 29, 24), "Sprizzle! Top Ten Scores") << screen.dump();
  EXPECT_EQ(screen.text(3, 1, 1), "\u2554") << screen.dump();
  EXPECT_EQ(screen.text(14, 1, 1), "\u255a") << screen.dump();
  for (int rank = 1; rank <= 4; ++rank) {
    const Entry& e = entries[static_cast<size_t>(rank - 1)];
    const int row = rank + 3;
    EXPECT_EQ(screen.text(row, 13, 3 + static_cast<int>(e.name.size())),
              std::to_string(rank) + ". " + e.name)
        << screen.dump();
    EXPECT_EQ(screen.text(row, 61, 10), scoreField(e.score)) << "rank " << rank;
    for (int column = 1; column <= 80; ++column)
      EXPECT_FALSE(screen.cell(row, column).blink) << row << "," << column;
  }
  run.type("\r");
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));
}

struct Seeded {
  const char* name;
  std::vector<Entry> before;
  std::vector<Entry> after;
};

// Names the case in failure messages and test lists.
void PrintTo(const Seeded& value, std::ostream* out) { *out << value.name; }

class ListFromEarlierInTheMonth : public ::testing::TestWithParam<Seeded> {};

TEST_P(ListFromEarlierInTheMonth, takesTheScoreOfOneDollarByTheRules) {
  const Seeded& seeded = GetParam();
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  dir.write("SPRZL33.BUL", listFile(seeded.before));
  visitAs(dir, "JOHN SMITH", "@1994-07-04 14:03:00", quitAtOnce);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  expectListAndBulletins(dir, "07-04-1994 at 14:03", seeded.after);
}

const std::vector<Entry> kTenPlayers{
    {9, "Old Champion"}, {4, "Second Best"}, {2, "Third Place"}, {0, "Four"}, {0, "Five"},
    {0, "Six"},          {0, "Seven"},       {0, "Eight"},       {0, "Nine"}, {0, "Ten"}};

INSTANTIATE_TEST_SUITE_P(
    Lists, ListFromEarlierInTheMonth,
    ::testing::Values(Seeded{"pushesTheLastRankOut",
                             kTenPlayers,
                             {{9, "Old Champion"},
                              {4, "Second Best"},
                              {2, "Third Place"},
                              {1, "John Smith"},
                              {0, "Four"},
                              {0, "Five"},
                              {0, "Six"},
                              {0, "Seven"},
                              {0, "Eight"},
                              {0, "Nine"}}},
                      Seeded{"tiesStayBehindTheOlderEntry",
                             {{3, "Old Champion"}, {1, "Early Bird"}},
                             {{3, "Old Champion"}, {1, "Early Bird"}, {1, "John Smith"}}},
                      Seeded{"ownBetterEntryStays",
                             {{3, "Old Champion"}, {2, "JOHN SMITH"}},
                             {{3, "Old Champion"}, {2, "JOHN SMITH"}}},
                      Seeded{"ownLowerEntryMovesUp",
                             {{5, "Al"}, {0, "Zed"}, {0, "john smith"}, {0, "Last"}},
                             {{5, "Al"}, {1, "John Smith"}, {0, "Zed"}, {0, "Last"}}},
                      Seeded{"noRankBelowTheScore",
                             {{1, "A"},
                              {1, "B"},
                              {1, "C"},
                              {1, "D"},
                              {1, "E"},
                              {1, "F"},
                              {1, "G"},
                              {1, "H"},
                              {1, "I"},
                              {1, "J"}},
                             {{1, "A"},
                              {1, "B"},
                              {1, "C"},
                              {1, "D"},
                              {1, "E"},
                              {1, "F"},
                              {1, "G"},
                              {1, "H"},
                              {1, "I"},
                              {1, "J"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Line 1 of the list is data: whatever it names, the bulletins go to their own names in the
// door directory, the line is repaired to that name and the rest of the list is kept.
struct ListFirstLine {
  const char* name;
  // The first line, with {OTHER} standing for a scratch directory elsewhere and {DIR} for the
  // door directory's own name.
  const char* firstLine;
  // Files that must not appear, in the same notation.
  std::vector<const char*> untouched;
  bool logged;
};

void PrintTo(const ListFirstLine& value, std::ostream* out) { *out << value.name; }

class ListFirstLineNames : public ::testing::TestWithParam<ListFirstLine> {};

std::string expanded(std::string text, const DoorDir& dir, const DoorDir& other) {
  for (auto [mark, value] : {std::pair<std::string, std::string>{"{OTHER}", other.path()},
                             {"{DIR}", fs::path(dir.path()).filename().string()}}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.replace(at, mark.size(), value);
  }
  return text;
}

TEST_P(ListFirstLineNames, theBulletinsGoToTheirOwnNamesInTheDoorDirectory) {
  const ListFirstLine& c = GetParam();
  DoorDir dir;
  DoorDir other(DoorDir::Contents::kEmpty);
  fs::create_directory(dir.pathOf("ro"));
  dir.writeGameFiles(kToday, 7);
  const std::vector<Entry> before{{9, "Old Champion"}, {4, "Second Best"}};
  std::string list = listFile(before);
  list.replace(0, list.find("\r\n"), expanded(c.firstLine, dir, other));
  dir.write("SPRZL33.BUL", list);
  visitAs(dir, "JOHN SMITH", "@1994-07-04 14:03:00", quitAtOnce);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  expectListAndBulletins(dir, "07-04-1994 at 14:03",
                         {{9, "Old Champion"}, {4, "Second Best"}, {1, "John Smith"}});
  for (const char* name : c.untouched) {
    const fs::path path = fs::path(dir.path()) / expanded(name, dir, other);
    EXPECT_FALSE(fs::exists(path)) << path;
    fs::remove(path);
  }
  EXPECT_EQ(dir.listing("ro").size(), 0u);
  const std::string log = dir.exists("GTWICK.ERR") ? dir.read("GTWICK.ERR") : std::string();
  if (c.logged) {
    EXPECT_NE(log.find("REPAIRED ON 07-04-1994 AT 14:03:"), std::string::npos) << log;
    EXPECT_NE(log.find("SPRZL33.BUL: line 1 named"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << visible(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  } else {
    EXPECT_EQ(log, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    FirstLines, ListFirstLineNames,
    ::testing::Values(
        ListFirstLine{
            "absolutePathElsewhere", "{OTHER}/evil", {"{OTHER}/evil", "{OTHER}/evilG"}, true},
        ListFirstLine{"outsideTheDoorDirectory",
                      "..\\{DIR}-out.blt",
                      {"../{DIR}-out.blt", "../{DIR}-outG.blt"},
                      true},
        ListFirstLine{"aFolderInTheDoorDirectory", "ro\\SPRZL33.BLT", {}, true},
        ListFirstLine{"anotherNameHere", "OTHER.BLT", {"OTHER.BLT", "OTHERG.BLT"}, true},
        ListFirstLine{"escapeSequences", "\x1b]0;owned\x07x.blt", {}, true},
        ListFirstLine{"itsOwnNameInLowerCase", "sprzl33.blt", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopTen, plainBulletinPutsTheNameAtColumn15AndTheScoreAtColumn57) {
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  visitAs(dir, "JOHN SMITH", "@1994-07-04 14:03:00", quitAtOnce);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string plain = dir.read("SPRZL33.BLT");
  // Line 4 is rank 1.
  size_t start = 0;
  for (int i = 0; i < 3; ++i) start = plain.find("\r\n", start) + 2;
  const std::string line = plain.substr(start, plain.find("\r\n", start) - start);
  EXPECT_EQ(line, "           1. John Smith" + std::string(32, ' ') + "         1");
  EXPECT_EQ(line.find("John Smith"), 14u);
  EXPECT_EQ(line.size(), 66u);
  EXPECT_EQ(plain.substr(0, 52), std::string(28, ' ') + "Sprizzle! Top Ten Scores");
  EXPECT_EQ(plain.substr(54, 57), std::string(22, ' ') + "Last updated on 07-04-1994 at 14:03");
}

TEST(Round, resetThenANewMonthKeepsTheHighScoreAndStartsAFreshList) {
  DoorDir dir;
  for (const char* file : {"maint.dat", "players.dat", "spzhigh.dat", "spzhighc.dat"})
    ASSERT_FALSE(dir.exists(file)) << file;
  ASSERT_EQ(dir.reset("@1994-06-30 10:00:00"), 0);
  EXPECT_EQ(dir.read("maint.dat"), maintDat("06-30-1994", 6));
  EXPECT_EQ(dir.read("players.dat"), playersDat({{"JOHN DOE", "06-30-1994", 0}}));
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("Nobody", "0", "06-30-1994"));
  EXPECT_EQ(dir.read("spzhighc.dat"), spzHighcDat("Nobody", "$0.00", "06-30-1994"));

  visitAs(dir, "JOHN SMITH", "@1994-06-30 10:05:00", quitAtOnce);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("JOHN SMITH", "1", "06-30-1994"));
  const std::string highc = dir.read("spzhighc.dat");
  EXPECT_EQ(highc, spzHighcDat("JOHN SMITH", "$1.00", "06-30-1994"));
  expectListAndBulletins(dir, "06-30-1994 at 10:05", {{1, "John Smith"}});

  // The first visit of July: the notice, a new round month and no list before the play.
  dir.writeDoorSys(DoorSys::typical().set(10, "MARY ANN O'HARA"));
  DoorRun run(dir.path(), clockAt("@1994-07-01 09:00:00"));
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  // Blinking light red on row 1; the clear screen that follows comes at once, the files being
  // written before either.
  ASSERT_TRUE(run.waitForBytes(screen, "\x1b[1;" + std::to_string(visit::centredColumn(kNewMonth)) +
                                           "f\x1b[1;31;40m\x1b[5;31;40m" + kNewMonth));
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  EXPECT_FALSE(dir.exists("sprzl33.bul"));
  EXPECT_EQ(dir.read("maint.dat"), maintDat("07-01-1994", 7));
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", "07-01-1994", 0}, {"MARY ANN O'HARA", "07-01-1994", 1}}));

  // Last month's holder is still the all-time high.
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.type("v");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  EXPECT_EQ(screen.text(11, 30, 10), "JOHN SMITH");
  EXPECT_EQ(screen.text(14, 30, 5), "$1.00");
  EXPECT_EQ(screen.text(17, 30, 10), "06-30-1994");
  run.type("\r");
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));

  // 1.00 only equals the high: both files stay as they were.
  EXPECT_EQ(screen.log().find(kAllTime), std::string::npos);
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("JOHN SMITH", "1", "06-30-1994"));
  EXPECT_EQ(dir.read("spzhighc.dat"), highc);
  expectListAndBulletins(dir, "07-01-1994 at 09:00", {{1, "Mary Ann O'hara"}});
  const std::string log = dir.read("sprzl.log");
  EXPECT_EQ(log.rfind("JOHN SMITH enter the door on 06-30-1994 at 10:05:0", 0), 0u) << log;
  EXPECT_TRUE(lastVisitLogged(log, "MARY ANN O'HARA", "07-01-1994", "09:00:00"));
}

}  // namespace
}  // namespace e2e
