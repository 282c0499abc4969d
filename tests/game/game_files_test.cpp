/*
 * Checks how the game's small text files are written, read and refused: the maintenance record,
 * the player list, the sysop's settings and the money scratch file. Writers are compared byte for
 * byte with quoted strings and CRLF line ends, then read back; parsers are also given text
 * directly to try odd and broken input. Each test works in its own scratch directory through the
 * files object of the fixture. Broken or absent files must surface as a GameFileError, which
 * carries the file's name even when the parser was handed nothing but text.
 */
#include "game/game_files.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_file_error.h"
#include "game_dir.h"

namespace {

using testing_support::GameDirTest;

class GameFiles : public GameDirTest {};

TEST_F(GameFiles, maintenanceIsWrittenByteForByteAndReadBack) {
  game::writeMaintenance(files, {"07-04-1994", 7});
  EXPECT_EQ(contents("maint.dat"), "\"07-04-1994\"\r\n7\r\n");
  game::MaintenanceRecord back = game::readMaintenance(files);
  EXPECT_EQ(back.lastMaintenanceDate, "07-04-1994");
  EXPECT_EQ(back.roundMonth, 7);
}

TEST_F(GameFiles, filesAreFoundWhateverTheCaseOfTheirNames) {
  put("MAINT.DAT", "\"06-30-1994\"\r\n6\r\n");
  EXPECT_EQ(game::readMaintenance(files).lastMaintenanceDate, "06-30-1994");
  // The write must replace the file under its existing spelling. A second, lower-case file beside
  // it would leave two records, which is what the check for maint.dat rules out.
  game::writeMaintenance(files, {"07-01-1994", 7});
  EXPECT_EQ(contents("MAINT.DAT"), "\"07-01-1994\"\r\n7\r\n");
  EXPECT_FALSE(exists("maint.dat"));
}

TEST_F(GameFiles, placeholderListIsTwoLines) {
  game::writePlayers(files, game::placeholderPlayers("07-04-1994"));
  EXPECT_EQ(contents("players.dat"), "1\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n");
}

TEST_F(GameFiles, playersAreWrittenInOrderAndReadBack) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  list.entries.push_back({"JOHN SMITH", "07-04-1994", 1});
  // The comma in this name tests the quoting: unquoted, it would split the name into two items.
  list.entries.push_back({"Mary Ann, Jr.", "07-04-1994", 3});
  game::writePlayers(files, list);
  EXPECT_EQ(contents("players.dat"),
            "3\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"JOHN SMITH\",\"07-04-1994\",1\r\n"
            "\"Mary Ann, Jr.\",\"07-04-1994\",3\r\n");
  game::PlayerList back = game::readPlayers(files);
  ASSERT_EQ(back.entries.size(), 3u);
  EXPECT_EQ(back.entries[2].playerName, "Mary Ann, Jr.");
  EXPECT_EQ(back.entries[2].playDate, "07-04-1994");
  EXPECT_EQ(back.entries[2].playsToday, 3);
}

// Items end at a comma or line end, and blanks or line ends before an item are skipped, so the 0
// may stand on a line of its own. An unquoted name keeps the blank before its comma, and "2 plays"
// counts as 2.
TEST_F(GameFiles, playersAreReadByTheItemRulesNotByLines) {
  game::PlayerList list = game::parsePlayers(
      "  2\r\n  \"JOHN DOE\",\"07-04-1994\",\r\n0\r\nJANE ROE , \"07-04-1994\",  2 plays\r\n");
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].playerName, "JOHN DOE");
  EXPECT_EQ(list.entries[0].playsToday, 0);
  EXPECT_EQ(list.entries[1].playerName, "JANE ROE ");
  EXPECT_EQ(list.entries[1].playsToday, 2);
}

// 400 entries is the largest count accepted; a count of 401 is refused.
TEST_F(GameFiles, aFullRoundOf400EntriesIsRead) {
  std::string text = "400\r\n";
  for (int i = 0; i < 400; ++i) text += "\"P" + std::to_string(i) + "\",\"07-04-1994\",1\r\n";
  EXPECT_EQ(game::parsePlayers(text).entries.size(), 400u);
}

struct MalformedCase {
  const char* why;
  const char* text;
};

TEST_F(GameFiles, malformedPlayerListsNameTheFile) {
  const MalformedCase cases[] = {
      {"empty", ""},
      {"count not a number", "many\r\n\"A\",\"07-04-1994\",1\r\n"},
      {"count exceeds records", "3\r\n\"A\",\"07-04-1994\",1\r\n\"B\",\"07-04-1994\",1\r\n"},
      {"count above 400", "401\r\n"},
      {"negative count", "-1\r\n"},
      {"fractional count", "1.5\r\n\"A\",\"07-04-1994\",1\r\n"},
      {"too few items", "1\r\n\"A\",\"07-04-1994\"\r\n"},
      {"unclosed quote", "1\r\n\"A,\"07-04-1994\",1\r\n"},
  };
  for (const auto& c : cases) {
    try {
      game::parsePlayers(c.text);
      // Reached just when the parser let the bad text through; why tells which case it was.
      ADD_FAILURE() << c.why;
    } catch (const game::GameFileError& e) {
      EXPECT_EQ(e.file(), "players.dat") << c.why;
    }
  }
}

// The date alone is not enough: the round month is required as well.
TEST_F(GameFiles, maintenanceWithoutItsMonthIsMalformed) {
  EXPECT_THROW(game::parseMaintenance(""), game::GameFileError);
  EXPECT_THROW(game::parseMaintenance("\"07-04-1994\"\r\n"), game::GameFileError);
}

TEST_F(GameFiles, missingFilesAreGameFileErrorsNamingThem) {
  try {
    game::readPlayers(files);
    FAIL();
  } catch (const game::GameFileError& e) {
    EXPECT_EQ(e.file(), "players.dat");
    EXPECT_EQ(std::string(e.what()), "players.dat: file not found");
  }
  EXPECT_THROW(game::readMaintenance(files), game::GameFileError);
  EXPECT_THROW(game::readSysopConfig(files), game::GameFileError);
}

// The first two lines are taken whole, with leading blanks, commas and quotes, while the last two
// are read as numbers, so "  5 days" gives 5.
TEST_F(GameFiles, sysopTargetsAreTakenWholeAndCountsAsNumberItems) {
  put("SYSOP.CFG", "  C:\\BBS\\GEN\\, \"ansi\"\r\nC:\\BBS\\BLT.TXT\r\n  5 days\r\n3\r\n");
  game::SysopConfig config = game::readSysopConfig(files);
  EXPECT_EQ(config.colorBulletinTarget, "  C:\\BBS\\GEN\\, \"ansi\"");
  EXPECT_EQ(config.plainBulletinTarget, "C:\\BBS\\BLT.TXT");
  EXPECT_EQ(config.daysPerPlay, 5);
  EXPECT_EQ(config.playsPerDay, 3);
}

TEST_F(GameFiles, sysopConfigWithTooFewLinesIsMalformed) {
  // Text of none, one, two and three lines; each stops short of the four that are needed.
  const char* cases[] = {"", "target\r\n", "target\r\nother\r\n", "target\r\nother\r\n5\r\n"};
  for (const char* text : cases) {
    try {
      game::parseSysopConfig(text);
      ADD_FAILURE() << text;
    } catch (const game::GameFileError& e) {
      EXPECT_EQ(e.file(), "sysop.cfg");
    }
  }
}

TEST_F(GameFiles, storedNamesHaveSingleQuotesNoControlCharactersAndFortyCharactersAtMost) {
  // The escape test splits its literal after \x07 because the E that follows is a hex digit and
  // would otherwise become part of the escape.
  struct Case {
    const char* rule;
    std::string name;
    std::string stored;
  } cases[] = {
      {"doubleQuotesBecomeSingle", "JOE \"THE BOSS\" SMITH", "JOE 'THE BOSS' SMITH"},
      {"lineEndsAreDropped", "A\r\nB", "AB"},
      {"escapeSequencesLoseTheirEscape",
       "JO\x1b]0;x\x07"
       "E\x7f",
       "JO]0;xE"},
      {"singleQuotesStay", "O'Neil", "O'Neil"},
      {"fortyCharactersStay", std::string(40, 'A'), std::string(40, 'A')},
      {"longerNamesAreCut", std::string(39, 'A') + "BC", std::string(39, 'A') + "B"},
      {"controlCharactersDoNotCountTowardsTheBound",
       std::string(20, '\x1b') + std::string(40, 'A') + "B", std::string(40, 'A')},
  };
  // Control characters go before the name is cut to 40. Twenty escapes and 41 letters therefore
  // keep 40 letters; cutting first would leave just 20.
  for (const auto& c : cases) EXPECT_EQ(game::storedPlayerName(c.name), c.stored) << c.rule;
}

// A double quote stored as it is would end the quoted item early and upset the items after it, so
// the entry that follows is checked too.
TEST_F(GameFiles, aNameWithDoubleQuotesLeavesTheListReadable) {
  game::PlayerList list = game::placeholderPlayers("07-04-1994");
  list.entries.push_back({"JOE \"THE BOSS\" SMITH", "07-04-1994", 1});
  list.entries.push_back({"NEXT CALLER", "07-04-1994", 2});
  game::writePlayers(files, list);
  game::PlayerList back = game::readPlayers(files);
  ASSERT_EQ(back.entries.size(), 3u);
  EXPECT_EQ(back.entries[1].playerName, "JOE 'THE BOSS' SMITH");
  EXPECT_EQ(back.entries[2].playerName, "NEXT CALLER");
  EXPECT_EQ(back.entries[2].playsToday, 2);
}

// In the file each amount is right-aligned to 24 columns: 11 blanks and 13 characters for
// $1,234,567.50, 19 and 5 for $1.00. The returned strings are the same amounts without those
// blanks, and the minus sign stands before the dollar sign.
TEST_F(GameFiles, moneyIsShownWithoutLeadingBlanksAndKeptInTempDat) {
  std::vector<std::string> shown =
      game::formatMoney(files, {game::Money::fromCount(12345675000), game::Money::fromCount(-4000),
                                game::Money::fromCount(10000), game::Money::fromCount(200)});
  EXPECT_EQ(shown, (std::vector<std::string>{"$1,234,567.50", "-$0.40", "$1.00", "$0.02"}));
  EXPECT_EQ(contents("temp.dat"), std::string(11, ' ') + "$1,234,567.50\r\n" +
                                      std::string(18, ' ') + "-$0.40\r\n" + std::string(19, ' ') +
                                      "$1.00\r\n" + std::string(19, ' ') + "$0.02\r\n");
}

// The second call writes fewer lines than the first, so a file that was not cut down would still
// show the third amount.
TEST_F(GameFiles, tempDatIsOverwrittenEachTime) {
  game::formatMoney(files, {game::Money::fromCount(10000), game::Money::fromCount(200),
                            game::Money::fromCount(300)});
  game::formatMoney(files, {game::Money::fromCount(10000), game::Money::fromCount(200)});
  EXPECT_EQ(contents("temp.dat"),
            std::string(19, ' ') + "$1.00\r\n" + std::string(19, ' ') + "$0.02\r\n");
}

}  // namespace
