/*
 * Checks how an all-time high score is turned into text and read back, and how the end of a play
 * updates the score files, the top-ten list and the bulletins. The text functions are tested alone
 * first. The FinishPlay fixture then seeds both high-score files, runs recordFinishedPlay,
 * finishPlay or viewHighScore, and the tests compare files, console output and sent text.
 * spzhigh.dat holds the plain amount that is compared, while spzhighc.dat holds the same record
 * with a formatted amount for display. Amounts are counts of 1/10000, so 12345000 is 1234.50.
 */
#include "game/high_scores.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <string>

#include "game/game_dir.h"
#include "game/game_file_error.h"
#include "screen_log.h"
#include "support/case_names.h"
#include "support/fake_platform.h"

namespace {

using game::HighScore;
using game::Money;

// The machine form has three lines ended by CR LF: quoted name, bare amount, quoted date. A zero
// amount is written as "0", not as an empty line.
const std::string kNobody = "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n";
// The amount line is padded to 24 characters, so the five of "$0.00" need 19 blanks in front.
const std::string kNobodyShown =
    "\"Nobody\"\r\n" + std::string(19, ' ') + "$0.00\r\n\"07-01-1994\"\r\n";

TEST(HighScoreText, machineFormHoldsThePlainAmount) {
  // The plain amount drops trailing zeros: 12345000 / 10000 gives "1234.5", without a currency
  // sign or a thousands separator.
  EXPECT_EQ(game::highScoreText({"JOHN DOE", Money::fromCount(12345000), "07-04-1994"}),
            "\"JOHN DOE\"\r\n1234.5\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(game::highScoreText({"Nobody", Money(), "07-01-1994"}), kNobody);
}

TEST(HighScoreText, displayFormHoldsThePicture) {
  // "$1,234.50" is nine characters long, so 15 blanks fill the 24-character amount field.
  EXPECT_EQ(game::highScoreDisplayText({"JOHN DOE", Money::fromCount(12345000), "07-04-1994"}),
            "\"JOHN DOE\"\r\n" + std::string(15, ' ') + "$1,234.50\r\n\"07-04-1994\"\r\n");
}

TEST(HighScoreText, doubleQuoteInANameCannotEndItsItemEarly) {
  // A double quote inside the name would close the quoted item when the text is parsed. The writer
  // therefore turns it into a single quote, and the round trip yields BIG 'AL' X rather than the
  // name passed in.
  const std::string text =
      game::highScoreText({"BIG \"AL\" X", Money::fromCount(50000), "07-04-1994"});
  const HighScore read = game::parseHighScore(text);
  EXPECT_EQ(read.holderName, "BIG 'AL' X");
  EXPECT_EQ(read.amount, Money::fromCount(50000));
  EXPECT_EQ(read.setDate, "07-04-1994");
}

TEST(ParseHighScore, readsThreeItemsAcrossCommasOrLines) {
  // Four decimals fit the count exactly, so 1234.5678 becomes 12345678 without rounding.
  HighScore a = game::parseHighScore("\"JOHN DOE\"\r\n1234.5678\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(a.holderName, "JOHN DOE");
  EXPECT_EQ(a.amount.count(), 12345678);
  EXPECT_EQ(a.setDate, "07-04-1994");
  // Commas separate the items as well as line ends do, the last line end may be absent, and an
  // amount needs no digit before its point: .25 is 2500 counts.
  HighScore b = game::parseHighScore("\"A\",.25,\"01-02-1995\"");
  EXPECT_EQ(b.holderName, "A");
  EXPECT_EQ(b.amount.count(), 2500);
  EXPECT_EQ(b.setDate, "01-02-1995");
}

TEST(ParseHighScore, missingItemsAreAGameFileError) {
  // The inputs hold no item, one and two. A short record is refused in each case instead of being
  // filled with defaults.
  EXPECT_THROW(game::parseHighScore(""), game::GameFileError);
  EXPECT_THROW(game::parseHighScore("\"A\"\r\n"), game::GameFileError);
  EXPECT_THROW(game::parseHighScore("\"A\"\r\n5\r\n"), game::GameFileError);
}

TEST(ParseHighScoreDisplay, keepsTheAmountLineWhole) {
  // The display form's amount is taken as a whole line because its blanks, currency sign and
  // commas are not a plain number. The leading blanks stay in amountLine.
  const game::HighScoreDisplay shown = game::parseHighScoreDisplay(kNobodyShown);
  EXPECT_EQ(shown.holderName, "Nobody");
  EXPECT_EQ(shown.amountLine, std::string(19, ' ') + "$0.00");
  EXPECT_EQ(shown.setDate, "07-01-1994");
  // The date is missing here, and the display parser treats that as an error just as the machine
  // parser does.
  EXPECT_THROW(game::parseHighScoreDisplay("\"Nobody\"\r\n   $0.00\r\n"), game::GameFileError);
}

// Pairs an amount in counts of 1/10000 with the whole-number score expected for the top ten.
struct ScoreCase {
  int64_t count;
  int32_t score;
};

class TopTenScore : public ::testing::TestWithParam<ScoreCase> {};

// The score is cut toward zero, not rounded down: -15000 is -1.5 and gives -1, and 9999 gives 0.
// The largest count divided by 10000 is about 922 trillion, too large for 32 bits, so the result
// stops at the int32_t maximum instead of wrapping.
TEST_P(TopTenScore, dropsTheFraction) {
  EXPECT_EQ(game::topTenScore(Money::fromCount(GetParam().count)), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopTenScore,
                         ::testing::Values(ScoreCase{129900, 12}, ScoreCase{10000, 1},
                                           ScoreCase{9999, 0}, ScoreCase{0, 0}, ScoreCase{-5000, 0},
                                           ScoreCase{-15000, -1}, ScoreCase{12345000, 1234},
                                           ScoreCase{std::numeric_limits<int64_t>::max(),
                                                     std::numeric_limits<int32_t>::max()}),
                         testing_support::namedBy([](const ScoreCase& c) {
                           // Test names are built from the counts, so two cases with the same
                           // count would clash.
                           return testing_support::numberName(c.count);
                         }));

// Gives each test a game directory with a "Nobody" record of zero in both high-score files, so a
// first play with a positive amount is a new all-time high unless the test writes other files.
class FinishPlay : public testing_support::LocalPlayerTest {
 protected:
  // Both seeds are needed: recording a play throws when spzhigh.dat is absent, and viewing the
  // high score throws when spzhighc.dat is absent.
  void SetUp() override {
    LocalPlayerTest::SetUp();
    put("spzhigh.dat", kNobody);
    put("spzhighc.dat", kNobodyShown);
  }
  std::string topTenLine(int rank) {
    std::string list = contents("SPRZL33.BUL");
    size_t pos = 0;
    for (int i = 0; i < rank; ++i) pos = list.find("\r\n", pos) + 2;
    return list.substr(pos, list.find("\r\n", pos) - pos);
  }
  // Starts with default settings; the tests for bulletin copies set the targets they need before
  // recording a play.
  game::SysopConfig config;
};

TEST_F(FinishPlay, newAllTimeHighRewritesBothFilesAndTellsTheCaller) {
  // The last argument is the high score known when the play began. Here 1234.50 beats both that
  // zero and the zero still in the file, so the record is replaced.
  game::recordFinishedPlay(t.kit, config, Money::fromCount(12345000), Money());
  EXPECT_EQ(contents("spzhigh.dat"), "\"JOHN DOE\"\r\n1234.5\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(contents("spzhighc.dat"),
            "\"JOHN DOE\"\r\n" + std::string(15, ' ') + "$1,234.50\r\n\"07-04-1994\"\r\n");
  EXPECT_TRUE(shown("-- You have the ALLTIME HIGH SCORE!! --"));
  EXPECT_TRUE(shown("-- Checking ALLTIME HIGH SCORE --"));
  EXPECT_TRUE(shown("-- Checking TOP TEN Scores --"));
  EXPECT_TRUE(shown("-- Writing Bulletins --"));
  // The list takes the whole part of the score and shows the name in mixed case, while the
  // high-score files hold it in capitals.
  EXPECT_EQ(topTenLine(1), " 1234 ,John Doe");
}

TEST_F(FinishPlay, equalScoreLeavesTheHighScoreFilesButStillEntersTheTopTen) {
  // The record equals the score about to be recorded, 5.00. Only a strictly higher score may
  // replace the holder, so ANN has to stay.
  put("spzhigh.dat", "\"ANN\"\r\n5\r\n\"07-01-1994\"\r\n");
  put("spzhighc.dat", "\"ANN\"\r\n" + std::string(19, ' ') + "$5.00\r\n\"07-01-1994\"\r\n");
  // Taken before the call so that the files can be compared byte for byte afterwards.
  const auto before = snapshot();
  game::recordFinishedPlay(t.kit, config, Money::fromCount(50000), Money::fromCount(50000));
  EXPECT_EQ(contents("spzhigh.dat"), before.at("spzhigh.dat"));
  EXPECT_EQ(contents("spzhighc.dat"), before.at("spzhighc.dat"));
  EXPECT_FALSE(shown("ALLTIME HIGH SCORE!!"));
  EXPECT_EQ(topTenLine(1), " 5 ,John Doe");
}

TEST_F(FinishPlay, scoreOf12Point99EntersTheTopTenAs12) {
  // 129900 counts is 12.99. The high-score file keeps the cents, while the list gets 12 and not
  // the rounded 13.
  game::recordFinishedPlay(t.kit, config, Money::fromCount(129900), Money());
  EXPECT_EQ(contents("spzhigh.dat"), "\"JOHN DOE\"\r\n12.99\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(topTenLine(1), " 12 ,John Doe");
}

TEST_F(FinishPlay, higherScoreSetByAnotherNodeMeanwhileIsKept) {
  // The play began with Nobody's 0; another node has since recorded 5000.
  const std::string other = "\"ANN\"\r\n5000\r\n\"07-04-1994\"\r\n";
  // Only the machine file is changed, which shows that the comparison rests on its current
  // content: 1234.50 beats the 0 passed in but not the 5000 on disk. The display file still saying
  // Nobody afterwards proves that it was not rewritten either.
  put("spzhigh.dat", other);
  game::recordFinishedPlay(t.kit, config, Money::fromCount(12345000), Money());
  EXPECT_EQ(contents("spzhigh.dat"), other);
  EXPECT_EQ(contents("spzhighc.dat"), kNobodyShown);
  EXPECT_FALSE(shown("ALLTIME HIGH SCORE!!"));
}

TEST_F(FinishPlay, sendsNothingToTheCallerWhileTheDirectoryIsLocked) {
  // Other nodes wait for the directory lock, so output to a caller, who may be slow, must not
  // happen while it is held. This watcher counts sends in total and those made under the lock.
  testing_support::LockedSends sends;
  sends.watch(t);
  // A new all-time high, then a score that sets none.
  for (int64_t count : {12345000, 50000}) {
    // The first pass records 1234.50 and takes the all-time-high path; the second records 5.00,
    // which is lower, and takes the other one. The count under the lock must still be zero after
    // both.
    game::recordFinishedPlay(t.kit, config, Money::fromCount(count), Money());
    EXPECT_EQ(sends.whileLocked, 0) << count;
  }
  // Without this check the zero above would also hold if nothing had been sent or watched at all.
  EXPECT_GT(sends.sends, 0);
  EXPECT_EQ(topTenLine(1), " 1234 ,John Doe");
  EXPECT_NE(t.line.sent.find("-- You have the ALLTIME HIGH SCORE!! --"), std::string::npos);
}

// Names one display file whose replacement is made to fail, with a label that becomes part of the
// test name.
struct FailedDisplay {
  const char* name;
  const char* directory;  // put where the file is, so that it cannot be replaced
};

// GoogleTest finds this overload by argument lookup and prints the label; without it a failure
// would show the struct as raw bytes.
void PrintTo(const FailedDisplay& c, std::ostream* out) { *out << c.name; }

// FinishPlay already brings in the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class FinishPlayFailure : public FinishPlay, public ::testing::WithParamInterface<FailedDisplay> {};

TEST_P(FinishPlayFailure, leavesTheListAndTheHighScoreAsTheyWere) {
  // A first play of 2.00 succeeds and creates the list, so there is earlier content to compare
  // with.
  game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money());
  // The file has to go first, since a directory cannot be created under a name already taken by a
  // file.
  std::filesystem::remove(dir_ / GetParam().directory);
  std::filesystem::create_directory(dir_ / GetParam().directory);
  // An entry inside keeps the directory from being removed as an empty one.
  std::filesystem::create_directory(dir_ / GetParam().directory / "x");
  const std::string list = contents("SPRZL33.BUL");
  const std::string high = contents("spzhigh.dat");
  // 9.00 beats the recorded 2.00, so a successful run would change both the list and the high
  // score. The failure must reach the caller and still leave both as they were, which means that
  // neither may be replaced before the display files are written.
  EXPECT_ANY_THROW(game::recordFinishedPlay(t.kit, config, Money::fromCount(90000), Money()));
  EXPECT_EQ(contents("SPRZL33.BUL"), list);
  EXPECT_EQ(contents("spzhigh.dat"), high);
  // The lock must be given up on the way out of an exception too, or other nodes would wait for as
  // long as this process keeps it.
  EXPECT_FALSE(testing_support::gameDirectoryLocked());
}

INSTANTIATE_TEST_SUITE_P(Files, FinishPlayFailure,
                         ::testing::Values(FailedDisplay{"plainBulletin", "SPRZL33.BLT"},
                                           FailedDisplay{"ansiBulletin", "SPRZL33G.BLT"},
                                           FailedDisplay{"highScoreDisplay", "spzhighc.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishPlay, missingHighScoreFileIsAGameFileError) {
  // An absent record is reported and not taken as zero, which would let the next score become the
  // all-time high.
  std::filesystem::remove(dir_ / "spzhigh.dat");
  EXPECT_THROW(game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money()),
               game::GameFileError);
}

TEST_F(FinishPlay, waitsForAnotherNodeHoldingTheDirectoryAndReleasesItAfterwards) {
  // The child uses this pipe to say that it holds the lock. Without the signal the parent could
  // record its play first and never have to wait.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Another node in the middle of its own rewrite.
    int fd = open("sprizzle.lck", O_RDWR | O_CREAT, 0644);
    // The lock goes with the open file, so it is released when the child exits and its descriptor
    // closes.
    flock(fd, LOCK_EX);
    // Must follow the lock: the byte tells the parent that the directory is already taken.
    ssize_t sent = write(ready[1], "x", 1);
    usleep(300000);
    // Leaves without running the exit handlers and test clean-up copied from the parent by fork.
    _exit(sent == 1 ? 0 : 1);
  }
  char byte = 0;
  // Blocks until the child's byte arrives, so the clock starts with the lock already held.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money());
  const auto waited = std::chrono::steady_clock::now() - start;
  int status = 0;
  waitpid(other, &status, 0);
  close(ready[0]);
  close(ready[1]);
  // The child holds the lock for 300 ms after its signal. The bound of 250 leaves 50 ms for the
  // delay between that signal and the start of the clock.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_TRUE(exists("SPRZL33.BUL"));
  // Opened without O_CREAT, so the lock file must still be there after the play.
  int fd = open("sprizzle.lck", O_RDWR);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes a lock that is still held fail at once instead of hanging the test.
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

TEST_F(FinishPlay, bulletinsAreCopiedToADirectoryAndToAFileName) {
  std::filesystem::create_directory(dir_ / "bbs");
  // An existing directory as target keeps the bulletin's own file name, giving bbs/SPRZL33G.BLT.
  config.colorBulletinTarget = "bbs";
  // Any other target is the name of the copy itself. Blanks around it are trimmed, while the one
  // inside "plain copy.txt" belongs to the name.
  config.plainBulletinTarget = "  plain copy.txt  ";
  game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money());
  EXPECT_EQ(contents("bbs/SPRZL33G.BLT"), contents("SPRZL33G.BLT"));
  EXPECT_EQ(contents("plain copy.txt"), contents("SPRZL33.BLT"));
  EXPECT_NE(contents("plain copy.txt").find("Sprizzle! Top Ten Scores"), std::string::npos);
}

TEST_F(FinishPlay, copyTargetIsOnlyEverAPath) {
  // The whole setting is one file name. Had it been run as a command line, "&", ">" and ";" would
  // have split it and produced owned.txt and owned2, which the checks below rule out.
  config.colorBulletinTarget = "x.blt & echo owned > owned.txt";
  config.plainBulletinTarget = "y.blt; touch owned2";
  game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money());
  EXPECT_TRUE(exists("x.blt & echo owned > owned.txt"));
  EXPECT_TRUE(exists("y.blt; touch owned2"));
  EXPECT_FALSE(exists("owned.txt"));
  EXPECT_FALSE(exists("owned2"));
}

TEST_F(FinishPlay, failedOrEmptyCopyIsSilent) {
  // One target lies in a directory that does not exist and the other is empty once trimmed.
  // Neither may stop the play from being recorded or leave a file behind.
  config.colorBulletinTarget = "no/such/dir/x.blt";
  config.plainBulletinTarget = "   ";
  game::recordFinishedPlay(t.kit, config, Money::fromCount(20000), Money());
  auto files = snapshot();
  // The five files of a normal recording are taken out; whatever remains would come from a copy
  // attempt.
  files.erase("SPRZL33.BUL");
  files.erase("SPRZL33.BLT");
  files.erase("SPRZL33G.BLT");
  files.erase("spzhigh.dat");
  files.erase("spzhighc.dat");
  // The streamed name is evaluated only when the check fails, so begin() is not dereferenced on an
  // empty map.
  EXPECT_TRUE(files.empty()) << files.begin()->first;
}

TEST_F(FinishPlay, answerYShowsTheAnsiBulletinBeforeLeaving) {
  // "y" answers the question in lower case, and the Enter is used up before the program ends; the
  // empty key queue checked below confirms both.
  keys("y\r");
  try {
    // finishPlay ends the program instead of returning, which the fake platform turns into a
    // ProgramEnd exception. Reaching the next statement is therefore a failure, and the status of
    // a normal end is 0.
    game::finishPlay(t.kit, config, Money::fromCount(20000), Money());
    FAIL() << "finishPlay returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(shown("Would you like to view the TOP TEN (Y/N)"));
  EXPECT_TRUE(shown(" 1. John Doe"));
  EXPECT_TRUE(t.console.keys.empty());
}

// The closing-time frame under the checking lines, the cash to the cent in view before the
// question, the frame over the top ten, and the closed stand last.
TEST_F(FinishPlay, framesTheEndOfThePlayAndShowsTheFinalCashToTheCent) {
  // Each frame file holds just its own name in angle brackets, so the order of frames can be read
  // from the console text.
  for (const char* screen : {"spz9", "spz15", "spz16"})
    put(std::string(screen) + ".dat", "<" + std::string(screen) + ">\r\n");
  keys("y\r");
  EXPECT_THROW(game::finishPlay(t.kit, config, Money::fromCount(123400), Money()),
               platform::ProgramEnd);
  const std::string text = testing_support::withoutEscapes(t.console.written);
  const std::vector<std::string> inOrder = {"<spz15>",      "-- Checking ALLTIME HIGH SCORE --",
                                            "$12.34",       "Would you like to view the TOP TEN",
                                            " 1. John Doe", "<spz9>",
                                            "Press <",      "<spz16>"};
  // Marks where the previous piece ended. Searching from there makes the pieces match in sequence,
  // so the same words earlier on the screen do not count.
  size_t at = 0;
  for (const auto& piece : inOrder) {
    const size_t found = text.find(piece, at);
    // Has to stop the test: going on would compute the next start from npos.
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in " << text;
    at = found + piece.size();
  }
  // The cash is placed exactly once at this position, and 123400 counts must show as $12.34 with
  // both cents.
  EXPECT_EQ(testing_support::textsAt(t.console.written, 11, 37),
            std::vector<std::string>{"$12.34"});
}

TEST_F(FinishPlay, anyOtherAnswerLeavesAtOnce) {
  // A single key answers the question, so leaving must not use up the Enter behind it.
  keys("x\r");
  EXPECT_THROW(game::finishPlay(t.kit, config, Money::fromCount(20000), Money()),
               platform::ProgramEnd);
  EXPECT_FALSE(shown(" 1. John Doe"));
  EXPECT_EQ(t.console.keys.size(), 1u);  // the Enter was never asked for
}

TEST_F(FinishPlay, topTenQuestionBlinksTheWordsTopTenInLightRed) {
  keys("n");
  EXPECT_THROW(game::finishPlay(t.kit, config, Money(), Money()), platform::ProgramEnd);
  std::vector<testing_support::Placed> question;
  // Picks the texts placed at row 15, column 20, where the question belongs.
  for (const auto& p : testing_support::placedTexts(t.console.written))
    if (p.row == 15 && p.column == 20) question.push_back(p);
  // The checks below index the first element, so the test stops here if the question was not
  // placed exactly once.
  ASSERT_EQ(question.size(), 1u);
  EXPECT_EQ(question[0].text, "Would you like to view the TOP TEN (Y/N)");
  // White, then light red in its blinking form for the two words.
  EXPECT_NE(question[0].raw.find("\x1b[1;37;40mWould"), std::string::npos);
  // The first escape sequence sets bold red on black, the second adds blinking, and both come
  // directly before the two words.
  EXPECT_NE(question[0].raw.find("\x1b[1;31;40m\x1b[5;31;40mTOP TEN"), std::string::npos);
}

TEST_F(FinishPlay, viewHighScoreShowsNameAmountAndDateOnTheFrame) {
  // The stored amount line has 15 leading blanks. They are dropped for display, so the amount
  // begins at column 30 like the name and the date.
  put("spzhighc.dat",
      "\"JOHN DOE\"\r\n" + std::string(15, ' ') + "$1,234.50\r\n\"07-04-1994\"\r\n");
  put("SPZ17.dat", "[frame]\r\n");
  keys("\r");
  game::viewHighScore(t.kit);
  EXPECT_EQ(testing_support::textsAt(t.console.written, 11, 30),
            std::vector<std::string>{"JOHN DOE"});
  EXPECT_EQ(testing_support::textsAt(t.console.written, 14, 30),
            std::vector<std::string>{"$1,234.50"});
  EXPECT_EQ(testing_support::textsAt(t.console.written, 17, 30),
            std::vector<std::string>{"07-04-1994"});
  EXPECT_TRUE(shown("[frame]"));
  EXPECT_TRUE(t.console.keys.empty());
}

TEST_F(FinishPlay, viewHighScoreKeepsControlCharactersOfTheHolderOffTheScreen) {
  // The name carries an escape sequence that clears the screen and a bell character. The two
  // control characters are removed, leaving the harmless printable rest "[2J" in the name.
  put("spzhighc.dat", "\"EVIL\x1b[2J\x07\"\r\n   $1.00\r\n\"07-04-1994\"\r\n");
  keys("\r");
  game::viewHighScore(t.kit);
  std::vector<testing_support::Placed> name;
  for (const auto& p : testing_support::placedTexts(t.console.written))
    if (p.row == 11 && p.column == 30) name.push_back(p);
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].text, "EVIL[2J");
  // The raw form still contains escape sequences, so it is checked too; the text form alone could
  // hide one that had got through.
  EXPECT_EQ(name[0].raw.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(name[0].raw.find('\x07'), std::string::npos);
}

TEST_F(FinishPlay, viewHighScoreWithoutItsFileIsAGameFileError) {
  std::filesystem::remove(dir_ / "spzhighc.dat");
  EXPECT_THROW(game::viewHighScore(t.kit), game::GameFileError);
}

}  // namespace
