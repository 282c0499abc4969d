/*
 * Checks the top-ten bulletins from the inside out: first the name functions, then the ranking
 * rule and the entry line format, then the complete bulletin texts, and last the files that
 * readTopTen() and addTopTenScore() leave in a game directory. The small parts run from tables of
 * cases, each compared with a literal result. The bulletin texts are compared with strings put
 * together by padTo() and right10(), so a shift of one column shows. The file tests share the kit
 * in TopTenFiles, whose clock stands still until a test moves it, which makes the date lines and
 * log lines exact.
 */
#include "bulletins/top_ten.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/kit_error.h"
#include "game/game_dir.h"
#include "support/case_names.h"
#include "support/fake_platform.h"

namespace {

using bulletins::Names;
using bulletins::Scores;

const std::string kEsc = "\x1b";

// ---- names ----

struct NameCase {
  std::string given;
  std::string stored;
};

class ProperName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProperName, trimsAndCapitalisesEveryWord) {
  std::string name = GetParam().given;
  bulletins::properName(name);
  EXPECT_EQ(name, GetParam().stored);
}

// Blanks at the ends go, but the three between the words stay. Only a blank starts a new word, so
// "mary-jane o'neil" gets two capitals, not four. A name that is a single letter once trimmed
// comes out small ("X" gives "x"), while single letters among several words are capitalised ("a b
// c" gives "A B C").
INSTANTIATE_TEST_SUITE_P(
    Cases, ProperName,
    ::testing::Values(NameCase{"  jOHN   DOE  ", "John   Doe"}, NameCase{"JOHN DOE", "John Doe"},
                      NameCase{"X", "x"}, NameCase{"  Q  ", "q"}, NameCase{"", ""},
                      NameCase{"ab", "Ab"}, NameCase{"mary-jane o'neil", "Mary-jane O'neil"},
                      NameCase{"a b c", "A B C"}, NameCase{"r2 d2", "R2 D2"}),
    testing_support::namedBy([](const NameCase& c) { return std::string(c.given); }));

struct AnsiNameCase {
  std::string plain;
  std::string ansi;
};

class AnsiBulletinName : public ::testing::TestWithParam<AnsiNameCase> {};

TEST_P(AnsiBulletinName, marksTheNameWithG) {
  EXPECT_EQ(bulletins::ansiBulletinName(GetParam().plain), GetParam().ansi);
}

// The G goes before the first dot of the file name, and dots in the directory part do not count. A
// seven-letter base just gains it; an eight-letter one gives up its last letter, so TOPTEN12
// becomes TOPTEN1G. Nine letters without an extension are cut to seven and the G, yet
// LONGERNAME.BLT, with ten and an extension, is lengthened instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiBulletinName,
    ::testing::Values(AnsiNameCase{"SPRZL33.BLT", "SPRZL33G.BLT"},
                      AnsiNameCase{"C:\\BBS\\TOPTEN12.BLT", "C:\\BBS\\TOPTEN1G.BLT"},
                      AnsiNameCase{"C:\\BBS\\NEWS.TXT", "C:\\BBS\\NEWSG.TXT"},
                      AnsiNameCase{"BULLETIN", "BULLETIG"}, AnsiNameCase{"BULLETINS", "BULLETIG"},
                      AnsiNameCase{"BULL", "BULLG"}, AnsiNameCase{"A.B.C", "AG.B.C"},
                      AnsiNameCase{"LONGERNAME.BLT", "LONGERNAMEG.BLT"},
                      AnsiNameCase{"C:\\DIR.X\\FILE", "C:\\DIR.X\\FILEG"},
                      AnsiNameCase{"/srv/bbs/TOPTEN12.BLT", "/srv/bbs/TOPTEN1G.BLT"}),
    testing_support::namedBy([](const AnsiNameCase& c) { return std::string(c.plain); }));

// Only the escape byte itself is dropped, so the "[2J" behind it stays as plain text. The byte
// 0xCD is kept: codes above 127 are printable PC characters.
TEST(WithoutControlCharacters, dropsCodesBelow32And127Only) {
  EXPECT_EQ(bulletins::withoutControlCharacters("A\x1b[2J\tB\x7f\r\nC\x01 \xcd"), "A[2JBC \xcd");
}

// ---- the entry rule ----

struct Entry {
  int32_t score;
  std::string name;
};

struct EntryCase {
  const char* rule;
  std::vector<Entry> before;  // ranks 1.. (the rest "0,NO NAME")
  std::string userName;
  int32_t score;
  std::vector<Entry> after;
  bool entered;
};

// Sets every rank to the empty entry first, so a short list also states what the ranks below it
// must hold. The entries must not outnumber the ranks, as the index is not checked.
void fill(const std::vector<Entry>& entries, Scores& scores, Names& names) {
  scores.fill(0);
  names.fill("NO NAME");
  for (size_t i = 0; i < entries.size(); ++i) {
    scores[i] = entries[i].score;
    names[i] = entries[i].name;
  }
}

class EnterScore : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnterScore, followsTheTopTenRules) {
  const EntryCase& c = GetParam();
  // The expected arrays go through the same fill(), so the comparisons cover all ten ranks,
  // including those a case leaves out.
  Scores scores{}, expectedScores{};
  Names names, expectedNames;
  fill(c.before, scores, names);
  fill(c.after, expectedScores, expectedNames);
  EXPECT_EQ(bulletins::enterScore(scores, names, c.score, c.userName), c.entered);
  EXPECT_EQ(scores, expectedScores);
  EXPECT_EQ(names, expectedNames);
}

// A list with no empty rank, whose lowest score is 100: a newcomer with 100 stays out and one with
// 101 pushes out J.
const std::vector<Entry> kFull{{1000, "A"}, {900, "B"}, {800, "C"}, {700, "D"}, {600, "E"},
                               {500, "F"},  {400, "G"}, {300, "H"}, {200, "I"}, {100, "J"}};

// A caller holds one entry at most, found by the name as properName() would store it: "ME HERE"
// and "  JOHN DOE " match "Me Here" and "John Doe". With 700 against an old 500 at rank 3, the
// caller goes in above the 600 at rank 2; Y drops into the vacated rank 3, and ranks 4 and 5 do
// not move. An equal score ranks below the older one, which is also why 100 cannot enter the full
// list. Control characters go before the capitals are set, so "EVIL", escape, "[2J" becomes
// "Evil[2j".
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterScore,
    ::testing::Values(
        EntryCase{"firstScoreTakesRankOne", {}, "JOHN DOE", 100, {{100, "John Doe"}}, true},
        EntryCase{"scoreOfNothingEntersNowhere", {}, "JOHN DOE", 0, {}, false},
        EntryCase{"equalToRankTenStaysOut", kFull, "NEW ONE", 100, kFull, false},
        EntryCase{"onePointMoreTakesRankTen",
                  kFull,
                  "NEW ONE",
                  101,
                  {{1000, "A"},
                   {900, "B"},
                   {800, "C"},
                   {700, "D"},
                   {600, "E"},
                   {500, "F"},
                   {400, "G"},
                   {300, "H"},
                   {200, "I"},
                   {101, "New One"}},
                  true},
        EntryCase{"betterScoreMovesUpAndOldEntryGoes",
                  {{800, "X"}, {600, "Y"}, {500, "Me Here"}, {400, "Z"}, {300, "W"}},
                  "ME HERE",
                  700,
                  {{800, "X"}, {700, "Me Here"}, {600, "Y"}, {400, "Z"}, {300, "W"}},
                  true},
        EntryCase{"betterScoreAtTheSameRankReplacesIt",
                  {{800, "X"}, {600, "Me Here"}, {500, "Y"}},
                  "me here",
                  700,
                  {{800, "X"}, {700, "Me Here"}, {500, "Y"}},
                  true},
        EntryCase{"lowerScoreOfAListedCallerChangesNothing",
                  {{800, "X"}, {700, "Me Here"}, {100, "Y"}},
                  "ME HERE",
                  500,
                  {{800, "X"}, {700, "Me Here"}, {100, "Y"}},
                  false},
        EntryCase{"equalScoreOfAListedCallerChangesNothing",
                  {{800, "X"}, {700, "Me Here"}},
                  "ME HERE",
                  700,
                  {{800, "X"}, {700, "Me Here"}},
                  false},
        EntryCase{"olderEntryStaysAheadOnEqualScores",
                  {{800, "X"}, {500, "Y"}},
                  "NEW ONE",
                  500,
                  {{800, "X"}, {500, "Y"}, {500, "New One"}},
                  true},
        EntryCase{"callerWithBlanksAroundTheNameFindsTheirEntry",
                  {{800, "X"}, {300, "John Doe"}},
                  "  JOHN DOE ",
                  900,
                  {{900, "John Doe"}, {800, "X"}},
                  true},
        EntryCase{"controlCharactersNeverEnterTheList",
                  {},
                  "EVIL\x1b[2J\x07 NAME",
                  50,
                  {{50, "Evil[2j Name"}},
                  true}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---- entry lines ----

struct LineCase {
  std::string line;
  int32_t score;
  std::string name;
};

class ParseEntryLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseEntryLine, readsScoreBeforeTheFirstCommaAndNameAfterIt) {
  // Neither starting value is a result the table expects, so a line without a comma, or an empty
  // one, must still overwrite both.
  int32_t score = -1;
  std::string name = "stale";
  bulletins::parseEntryLine(GetParam().line, score, name);
  EXPECT_EQ(score, GetParam().score);
  EXPECT_EQ(name, GetParam().name);
}

// Blanks inside the number are skipped, so "1 500" is 1500. Halves round to the even neighbour:
// 12.5 gives 12 and 13.5 gives 14. The name is all that follows the first comma, with its leading
// blank and any further commas. The planted name is written as two literals because "\x07"
// followed directly by "A" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEntryLine,
    ::testing::Values(LineCase{" 1500 ,John Doe", 1500, "John Doe"},
                      LineCase{"0,NO NAME", 0, "NO NAME"}, LineCase{"1 500,x", 1500, "x"},
                      LineCase{"12.5,x", 12, "x"}, LineCase{"13.5,x", 14, "x"},
                      LineCase{"-7 , a", -7, " a"}, LineCase{"7,a,b", 7, "a,b"},
                      LineCase{",x", 0, "x"}, LineCase{"NO COMMA", 0, ""}, LineCase{"", 0, ""},
                      // A planted name is read back as a stored one: no controls, 40 at most.
                      LineCase{"9,\x1b]0;T\x07"
                               "Ann\x7f",
                               9, "]0;TAnn"},
                      LineCase{"9," + std::string(50, 'n') + "\x1b", 9, std::string(40, 'n')}),
    testing_support::namedBy([](const LineCase& c) { return std::string(c.line); }));

// A score that is not negative has a blank where the minus sign would stand, and each number is
// followed by a blank. parseEntryLine() skips both when the line is read back.
TEST(EntryLine, writesTheScoreAsANumberItem) {
  EXPECT_EQ(bulletins::entryLine(1500, "John Doe"), " 1500 ,John Doe\r\n");
  EXPECT_EQ(bulletins::entryLine(-5, "X"), "-5 ,X\r\n");
  EXPECT_EQ(bulletins::entryLine(0, "NO NAME"), " 0 ,NO NAME\r\n");
}

// ---- bulletin bytes ----

// Blanks up to (not including) the column, counted from 1.
std::string padTo(const std::string& line, size_t column) {
  // The line must end before the column, or the unsigned subtraction wraps round. For column 11 an
  // empty line gets 10 blanks.
  return line + std::string(column - 1 - line.size(), ' ');
}

std::string right10(int32_t score) {
  // Takes numbers of up to ten characters: 1500 becomes six blanks and "1500".
  std::string s = std::to_string(score);
  return std::string(10 - s.size(), ' ') + s;
}

const std::string kDoubleBars(79, '\xcd');

struct Golden {
  Scores scores{};
  Names names;
  // Three ranks are held and seven are empty, so one set of data shows both kinds of line. The
  // names differ in length to exercise the padding.
  Golden() {
    const std::vector<Entry> entries{{1500, "John Doe"}, {900, "Ann Lee"}, {12, "Bo"}};
    fill(entries, scores, names);
  }
};

TEST(BulletinTexts, plainBulletinPutsNamesAtColumn15AndScoresAtColumn57) {
  Golden g;
  testing_support::FakeClock clock;  // 07-04-1994 14:03:22
  const auto texts =
      bulletins::bulletinTexts("Sprizzle!", "SPRZL33.BLT", clock.now(), g.scores, g.names);
  // Both heading lines are centred on 80 columns: the title has 24 characters, so (80 - 24) / 2 =
  // 28 blanks, and the date line has 35, which gives 22 after rounding down.
  std::string expected = std::string(28, ' ') + "Sprizzle! Top Ten Scores\r\n";
  expected += std::string(22, ' ') + "Last updated on 07-04-1994 at 14:03\r\n";
  expected += std::string(79, '=') + "\r\n";
  for (int rank = 1; rank <= 10; ++rank) {
    const size_t i = static_cast<size_t>(rank - 1);
    // Rank 10 starts one column earlier to make room for its second digit: 9 blanks and " 10. "
    // are 14 characters, just like 10 blanks and " 1. ". Every name therefore starts at column 15.
    std::string line = padTo("", rank == 10 ? 10 : 11) + " " + std::to_string(rank) + ". ";
    EXPECT_EQ(line.size(), 14u);
    line += g.names[i];
    expected += padTo(line, 57) + right10(g.scores[i]) + "\r\n";
  }
  expected += std::string(79, '=') + "\r\n";
  EXPECT_EQ(texts.plain, expected);
}

TEST(BulletinTexts, ansiBulletinMovesTheCursorToColumns16And61) {
  Golden g;
  testing_support::FakeClock clock;
  const auto texts =
      bulletins::bulletinTexts("Sprizzle!", "SPRZL33.BLT", clock.now(), g.scores, g.names);
  // Rank 1 is red and the other ranks are cyan. The colour is sent again after the name, ahead of
  // the cursor move to the score.
  const std::string red = kEsc + "[1;31;40m", cyan = kEsc + "[1;36;40m";
  std::string expected = kEsc + "[1;37;40m" + kEsc + "[28C" + "Sprizzle! Top Ten Scores\r\n";
  expected += kEsc + "[1;32;40m" + kEsc + "[22C" + "Last updated on 07-04-1994 at 14:03\r\n";
  expected += kEsc + "[1;33;40m" + kDoubleBars + "\r\n";
  // Moving 11 to the right from column 1 leads to column 12, and " 1. " fills 12 to 15, so the
  // name starts at 16. The second move is 45 less the length of the name: "John Doe" has 8
  // characters and ends at 23, and 37 more from column 24 leads to 61. "Ann Lee" gets 38 and "Bo"
  // 43.
  expected += red + kEsc + "[11C" + " 1. John Doe" + red + kEsc + "[37C" + right10(1500) + "\r\n";
  expected += cyan + kEsc + "[11C" + " 2. Ann Lee" + cyan + kEsc + "[38C" + right10(900) + "\r\n";
  expected += cyan + kEsc + "[11C" + " 3. Bo" + cyan + kEsc + "[43C" + right10(12) + "\r\n";
  // Ranks nobody holds show dim dots to column 70, not "NO NAME" and a score of 0.
  const std::string dots = kEsc + "[0;36;40m" + std::string(55, '\xfa') + "\r\n";
  for (int rank = 4; rank <= 9; ++rank)
    expected += cyan + kEsc + "[11C" + " " + std::to_string(rank) + ". " + dots;
  // One column less than for the other ranks, as " 10. " is one character longer; the dots start
  // at column 16 all the same.
  expected += cyan + kEsc + "[10C" + " 10. " + dots;
  expected += kEsc + "[1;33;40m" + kDoubleBars + "\r\n";
  EXPECT_EQ(texts.ansi, expected);
}

TEST(BulletinTexts, listFileNamesTheBulletinAndHoldsTenEntryLines) {
  Golden g;
  testing_support::FakeClock clock;
  const auto texts =
      bulletins::bulletinTexts("Sprizzle!", "C:\\BBS\\SPRZL33.BLT", clock.now(), g.scores, g.names);
  // The first line is the bulletin name exactly as it was passed in, directory included. Empty
  // ranks are written out too, since readTopTen() wants eleven lines.
  std::string expected = "C:\\BBS\\SPRZL33.BLT\r\n 1500 ,John Doe\r\n 900 ,Ann Lee\r\n 12 ,Bo\r\n";
  for (int i = 4; i <= 10; ++i) expected += " 0 ,NO NAME\r\n";
  EXPECT_EQ(texts.list, expected);
}

TEST(BulletinTexts, nameReachingColumn57PutsTheScoreOnALineOfItsOwn) {
  Scores scores{};
  Names names;
  fill({{300, std::string(42, 'a')}, {200, std::string(43, 'b')}, {100, std::string(52, 'c')}},
       scores, names);
  // These two ranks keep a score of 0. In the plain text they show that 0 like any other score.
  names[8] = std::string(42, 'e');  // rank 9 ends at column 56
  names[9] = std::string(43, 'd');  // rank 10: " 10. " from column 10 ends at column 57
  testing_support::FakeClock clock;
  const auto texts =
      bulletins::bulletinTexts("Sprizzle!", "SPRZL33.BLT", clock.now(), scores, names);
  // E of 46 characters from column 11 ends at column 56: the score follows at once.
  EXPECT_NE(texts.plain.find(std::string(10, ' ') + " 1. " + std::string(42, 'a') + right10(300) +
                             "\r\n"),
            std::string::npos);
  // Ending at column 57 or further, the score starts column 57 of the next line.
  EXPECT_NE(texts.plain.find(" 2. " + std::string(43, 'b') + "\r\n" + std::string(56, ' ') +
                             right10(200) + "\r\n"),
            std::string::npos);
  EXPECT_NE(texts.plain.find(" 3. " + std::string(52, 'c') + "\r\n" + std::string(56, ' ') +
                             right10(100) + "\r\n"),
            std::string::npos);
  EXPECT_NE(texts.plain.find(" 9. " + std::string(42, 'e') + right10(0) + "\r\n"),
            std::string::npos);
  EXPECT_NE(texts.plain.find(std::string(9, ' ') + " 10. " + std::string(43, 'd') + "\r\n" +
                             std::string(56, ' ') + right10(0) + "\r\n"),
            std::string::npos);
  // The ANSI gap is written as it comes out, zero or negative alike.
  EXPECT_NE(texts.ansi.find(std::string(42, 'a') + kEsc + "[1;31;40m" + kEsc + "[3C"),
            std::string::npos);
  // The move is 45 less the length of the name: 45 - 42 = 3 above, 45 - 52 = -7 here.
  EXPECT_NE(texts.ansi.find(std::string(52, 'c') + kEsc + "[1;36;40m" + kEsc + "[-7C"),
            std::string::npos);
  // Rank 10 has a score of 0 but a name of its own, so it gets the usual cursor move (45 - 43 = 2)
  // and not the dots of an empty rank.
  EXPECT_NE(texts.ansi.find(kEsc + "[10C 10. " + std::string(43, 'd') + kEsc + "[1;36;40m" + kEsc +
                            "[2C"),
            std::string::npos);
}

// ---- the files ----

class TopTenFiles : public testing_support::GameDirTest {
 protected:
  // The file base decides the names of all three files: SPRZL33.BUL for the list, SPRZL33.BLT and
  // SPRZL33G.BLT for the bulletins. The user name is in capitals, so entries show it as "John
  // Doe".
  void SetUp() override {
    GameDirTest::SetUp();
    t.ds.programName = "Sprizzle!";
    t.ds.programFileBase = "SPRZL33";
    t.ds.userName = "JOHN DOE";
  }
  // A list made from nothing holds "0,NO NAME", without the blanks that entryLine() puts round the
  // number. That difference tells a list just created from one written again after a score.
  std::string newList() const {
    std::string text = "SPRZL33.BLT\r\n";
    for (int i = 0; i < 10; ++i) text += "0,NO NAME\r\n";
    return text;
  }
  testing_support::TestKit t;
};

TEST_F(TopTenFiles, readTopTenCreatesAMissingList) {
  std::string listName, bulletinFile;
  Scores scores{};
  Names names;
  // The sevens must be gone afterwards, which shows that the zeros come from the new list and not
  // from the empty array.
  scores.fill(7);
  bulletins::readTopTen(t.kit, listName, bulletinFile, scores, names);
  EXPECT_EQ(listName, "SPRZL33.BUL");
  EXPECT_EQ(bulletinFile, "SPRZL33.BLT");
  EXPECT_EQ(t.ds.bulletinFile, "SPRZL33.BLT");
  EXPECT_EQ(contents("SPRZL33.BUL"), newList());
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(scores[i], 0);
    EXPECT_EQ(names[i], "NO NAME");
  }
}

TEST_F(TopTenFiles, readTopTenFindsTheListWithoutRegardToCase) {
  std::string list = "sprzl33.blt\r\n 900 ,Ann Lee\r\n";
  for (int i = 0; i < 9; ++i) list += "0,NO NAME\r\n";
  put("sprzl33.bul", list);
  std::string listName, bulletinFile;
  Scores scores{};
  Names names;
  bulletins::readTopTen(t.kit, listName, bulletinFile, scores, names);
  EXPECT_EQ(bulletinFile, "SPRZL33.BLT");
  EXPECT_EQ(scores[0], 900);
  EXPECT_EQ(names[0], "Ann Lee");
  EXPECT_EQ(contents("sprzl33.bul"), list);
  EXPECT_FALSE(exists("GTWICK.ERR"));
}

TEST_F(TopTenFiles, listShorterThanTenBytesIsRecreatedEmpty) {
  // These are 9 bytes, one short of the limit. The name X.BLT is lost along with the rest, and the
  // door's own bulletin name takes its place.
  put("SPRZL33.BUL", "X.BLT\r\n1,");
  std::string listName, bulletinFile;
  Scores scores{};
  Names names;
  bulletins::readTopTen(t.kit, listName, bulletinFile, scores, names);
  EXPECT_EQ(contents("SPRZL33.BUL"), newList());
  EXPECT_EQ(bulletinFile, "SPRZL33.BLT");
}

TEST_F(TopTenFiles, listOfFewerThanElevenLinesIsRecreatedEmptyAndLogged) {
  // A good list has eleven lines, the bulletin name and ten entries; this one has three. Its two
  // readable entries are not saved, as the whole list starts again empty.
  put("SPRZL33.BUL", "SPRZL33.BLT\r\n 5 ,A\r\n 4 ,B\r\n");
  std::string listName, bulletinFile;
  Scores scores{};
  Names names;
  bulletins::readTopTen(t.kit, listName, bulletinFile, scores, names);
  EXPECT_EQ(contents("SPRZL33.BUL"), newList());
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(names[0], "NO NAME");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: REPAIRED ON 07-04-1994 AT 14:03:22  SPRZL33.BUL held 3 of its 11 lines; it "
            "was made anew with empty entries\r\n");
}

TEST_F(TopTenFiles, listThatIsNoTextIsRecreatedEmptyAndLogged) {
  std::string list = "SPRZL33.BLT\r\n";
  for (int i = 0; i < 10; ++i) list += " 5 ,A\r\n";
  list[20] = '\0';
  put("SPRZL33.BUL", list);
  std::string listName, bulletinFile;
  Scores scores{};
  Names names;
  bulletins::readTopTen(t.kit, listName, bulletinFile, scores, names);
  EXPECT_EQ(contents("SPRZL33.BUL"), newList());
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: REPAIRED ON 07-04-1994 AT 14:03:22  SPRZL33.BUL holds a NUL byte: it is not "
            "a text file; it was made anew with empty entries\r\n");
}

// A missing list is the normal first run, not damage, so unlike the repairs above it leaves no
// log.
TEST_F(TopTenFiles, aMissingListIsCreatedWithoutALogLine) {
  int32_t score = 5;
  bulletins::addTopTenScore(t.kit, score);
  EXPECT_TRUE(exists("SPRZL33.BUL"));
  EXPECT_FALSE(exists("GTWICK.ERR"));
}

TEST_F(TopTenFiles, addTopTenScoreWritesAllThreeFilesOnTheFirstCall) {
  int32_t score = 1500;
  bulletins::addTopTenScore(t.kit, score);
  // The entries that nobody holds now have blanks round the 0: the list was created first and then
  // written again with the new score.
  std::string list = "SPRZL33.BLT\r\n 1500 ,John Doe\r\n";
  for (int i = 0; i < 9; ++i) list += " 0 ,NO NAME\r\n";
  EXPECT_EQ(contents("SPRZL33.BUL"), list);
  const std::string plain = contents("SPRZL33.BLT");
  const std::string ansi = contents("SPRZL33G.BLT");
  EXPECT_NE(plain.find(padTo(std::string(10, ' ') + " 1. John Doe", 57) + right10(1500) + "\r\n"),
            std::string::npos);
  EXPECT_NE(ansi.find(kEsc + "[11C 1. John Doe" + kEsc + "[1;31;40m" + kEsc + "[37C"),
            std::string::npos);
}

TEST_F(TopTenFiles, scoreOfNothingStillWritesTheFiles) {
  int32_t score = 0;
  bulletins::addTopTenScore(t.kit, score);
  // No entry was made, yet the blanks round each 0 show that the list was written again after it
  // was created.
  std::string list = "SPRZL33.BLT\r\n";
  for (int i = 0; i < 10; ++i) list += " 0 ,NO NAME\r\n";
  EXPECT_EQ(contents("SPRZL33.BUL"), list);
  EXPECT_TRUE(exists("SPRZL33.BLT"));
  EXPECT_TRUE(exists("SPRZL33G.BLT"));
}

TEST_F(TopTenFiles, unchangedListIsRewrittenWithANewDateLine) {
  int32_t score = 700;
  bulletins::addTopTenScore(t.kit, score);
  const std::string listBefore = contents("SPRZL33.BUL");
  // A day later the same caller scores 500, less than the 700 already listed. The ranking does not
  // change, so only the date line can differ in the bulletins.
  t.clock.time.day = 5;
  t.clock.set(9, 41, 0);
  score = 500;
  bulletins::addTopTenScore(t.kit, score);
  EXPECT_EQ(contents("SPRZL33.BUL"), listBefore);
  EXPECT_NE(contents("SPRZL33.BLT").find("Last updated on 07-05-1994 at 09:41\r\n"),
            std::string::npos);
  EXPECT_NE(contents("SPRZL33G.BLT").find("Last updated on 07-05-1994 at 09:41\r\n"),
            std::string::npos);
}

TEST_F(TopTenFiles, escapeSequenceInAUserNameNeverReachesTheFiles) {
  t.ds.userName = "\x1b[2J\x1b]0;owned\x07MALLORY";
  int32_t score = 10;
  bulletins::addTopTenScore(t.kit, score);
  // The ANSI bulletin is left out of this loop because its colour and cursor sequences hold escape
  // characters of their own.
  for (const char* file : {"SPRZL33.BUL", "SPRZL33.BLT"}) {
    for (char c : contents(file)) {
      // Where char is signed, codes above 127 would be negative and fail the test against 32.
      const auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(code >= 32 || c == '\r' || c == '\n') << file << " holds code " << int(code);
    }
  }
  // Without its control characters the name is one word that starts with "[", so there is no first
  // letter to capitalise and all the rest turns small.
  EXPECT_NE(contents("SPRZL33.BUL").find(" 10 ,[2j]0;ownedmallory\r\n"), std::string::npos);
  // The ANSI bulletin holds escape characters only in its own colour and cursor sequences.
  const std::string ansi = contents("SPRZL33G.BLT");
  EXPECT_EQ(ansi.find("\x07"), std::string::npos);
  EXPECT_NE(ansi.find(" 1. [2j]0;ownedmallory" + kEsc + "[1;31;40m"), std::string::npos);
}

TEST_F(TopTenFiles, bulletinThatCannotBeWrittenIsAKitErrorNamingIt) {
  // A directory with something in it stands at the bulletin's path. It can be neither opened for
  // writing nor replaced by a file, so the write fails whichever way it is done.
  std::filesystem::create_directories(dir_ / "SPRZL33.BLT" / "in-the-way");
  int32_t score = 5;
  try {
    bulletins::addTopTenScore(t.kit, score);
    FAIL() << "the bulletin was written";
  } catch (const errors::KitError& e) {
    EXPECT_NE(e.path().find("SPRZL33.BLT"), std::string::npos) << e.path();
  }
}

// Whatever the list's first line names, the bulletins are the door's own files here; the line
// is repaired and the repair logged once.
TEST_F(TopTenFiles, bulletinPathFromTheListIsRepairedToTheDoorsOwnName) {
  std::filesystem::create_directory(dir_ / "blt");
  std::string entries = " 7 ,Ann Lee\r\n";
  for (int i = 0; i < 9; ++i) entries += " 0 ,NO NAME\r\n";
  put("SPRZL33.BUL", "blt\\TOPTEN12.BLT\r\n" + entries);
  bulletins::addTopTenScore(t.kit, 5);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "blt"));
  EXPECT_TRUE(exists("SPRZL33.BLT"));
  EXPECT_TRUE(exists("SPRZL33G.BLT"));
  const std::string list = contents("SPRZL33.BUL");
  EXPECT_EQ(list.substr(0, list.find("\r\n") + 2), "SPRZL33.BLT\r\n");
  EXPECT_NE(list.find(" 7 ,Ann Lee\r\n 5 ,"), std::string::npos) << list;
  EXPECT_EQ(t.ds.bulletinFile, "SPRZL33.BLT");
  EXPECT_EQ(contents("GTWICK.ERR"),
            "Gatewick: REPAIRED ON 07-04-1994 AT 14:03:22  SPRZL33.BUL: line 1 named "
            "\"blt\\TOPTEN12.BLT\"; the bulletins are SPRZL33.BLT and SPRZL33G.BLT\r\n");
}

}  // namespace
