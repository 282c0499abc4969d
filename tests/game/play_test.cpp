#include "game/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_random.h"
#include "game/game_dir.h"
#include "game/game_file_error.h"
#include "game/play_day.h"
#include "screen_log.h"
#include "support/case_names.h"
#include "support/fake_platform.h"

namespace {

using game::Money;
using game::PlayEnd;
using game::PlayState;
using testing_support::textsAt;
using Texts = std::vector<std::string>;

const char* const kScreens[] = {"spz1.dat",  "spz2.dat",  "spz4.dat",  "spz5.dat",  "spz6.dat",
                                "spz7.dat",  "spz8.dat",  "spz10.dat", "spz11.dat", "spz12.dat",
                                "spz13.dat", "spz14.dat", "spz18.dat", "SPZ17.dat", "spz9.dat",
                                "spz15.dat", "spz16.dat"};

// Holds the scripted random source and the play state. The state starts with 1.00 in cash and a
// cost of 0.02 a cup, and the expected amounts below build on these.
class Play : public testing_support::LocalPlayerTest {
 protected:
  void SetUp() override {
    LocalPlayerTest::SetUp();
    // Each screen file holds only its own name, so the log shows which came when.
    for (const char* screen : kScreens) {
      // "spz7.dat" gets the content "<spz7>", the marker that screens() looks for.
      std::string name = screen;
      put(name, "<" + name.substr(0, name.find('.')) + ">\r\n");
    }
    // A play reads both high-score files: the start of a whole play and its recording need this
    // one, and the V command shows the other.
    put("spzhigh.dat", "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n");
    put("spzhighc.dat", "\"Nobody\"\r\n" + std::string(19, ' ') + "$0.00\r\n\"07-01-1994\"\r\n");
    // With three days left, one day is neither the last nor the only one; tests about the end of a
    // play set their own number.
    state.daysLeft = 3;
  }

  // The screens shown, in order.
  Texts screens() const {
    Texts shown;
    const std::string text = testing_support::withoutEscapes(t.console.written);
    // Colour and cursor sequences are already removed, so what remains to be sorted out are other
    // uses of the bracket.
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      const std::string name = text.substr(at + 1, text.find('>', at) - at - 1);
      // Prompts also print "<", as in "Press <", so a name counts only if it starts like a screen
      // file.
      if (name.rfind("spz", 0) == 0 || name.rfind("SPZ", 0) == 0) shown.push_back(name);
    }
    return shown;
  }
  Texts at(int row, int column) const { return textsAt(t.console.written, row, column); }
  size_t prompts() const {
    // Blanks are placed at the same position around a prompt, so the prompt texts alone are
    // counted.
    Texts shown = at(20, 64);
    return static_cast<size_t>(std::count(shown.begin(), shown.end(), "> "));
  }
  // A dry day with no cost rise: forecast 70 and above, temperature 85, bonus 1, cost draw 26.
  void scriptQuietDay(bool costDraw = true) {
    // A draw of 70 gives a rain chance of 0, so no rain roll follows and none is scripted.
    // Temperature is 70 plus the draw, hence 15 for 85 degrees.
    random.pushDraw(70, 100);
    random.pushDraw(15, 35);
    random.pushDraw(1, 10);
    // Left out for a last day, which draws no cost, and by tests that script a cost draw of their
    // own.
    if (costDraw) random.pushDraw(26, 100);
  }

  testing_support::FakeRandom random;
  PlayState state;
};

// ---- one day ----

TEST_F(Play, dayDrawsForecastTemperatureRainBonusAndCostInThatOrder) {
  random.pushDraw(30, 100);  // rain chance 30
  random.pushDraw(15, 35);   // 85 degrees
  random.pushDraw(31, 100);  // dry after all
  random.pushDraw(1, 10);    // bonus 0.01
  random.pushDraw(50, 100);  // no rise
  // Twelve cups, a price of 0.10, then Enter for the wait. From 1.00 the cups take 0.24 and nine
  // sales bring 0.90, leaving 1.66, which is 16600 counts.
  keys("12\r.10\r\r");
  EXPECT_FALSE(game::playDay(t.kit, state, random));
  EXPECT_EQ(random.taken(), 5);
  // Together with the number taken, this shows that the day used the whole script and nothing
  // beyond it.
  EXPECT_EQ(random.left(), 0u);
  // 12 cups at 0.02; 0.81 of them is 9 sold at 0.10.
  EXPECT_EQ(state.cash, Money::fromCount(16600));
  EXPECT_EQ(state.daysLeft, 2);
  EXPECT_EQ(state.costPerCup, Money::fromCount(200));
  EXPECT_TRUE(t.console.keys.empty());
}

TEST_F(Play, dayShowsItsScreensAndFiguresAtTheirPlaces) {
  random.pushDraw(30, 100);
  random.pushDraw(15, 35);
  random.pushDraw(31, 100);
  random.pushDraw(1, 10);
  random.pushDraw(50, 100);
  keys("12\r.10\r\r");
  game::playDay(t.kit, state, random);
  EXPECT_EQ(screens(), (Texts{"spz7", "spz10", "spz11", "spz6", "spz8", "spz8"}));
  EXPECT_EQ(at(7, 57), Texts{" 85"});
  EXPECT_EQ(at(9, 63), Texts{" 30"});
  EXPECT_EQ(at(5, 23), Texts{"50"});
  // The input field is blanked before its prompt, so digits of an earlier answer do not stay in
  // view.
  EXPECT_EQ(at(9, 31), (Texts{"      ", ">"}));
  EXPECT_EQ(at(15, 21), (Texts{"       ", ">"}));
  EXPECT_EQ(at(8, 19), Texts{" 12"});
  EXPECT_EQ(at(9, 19), Texts{" 9"});
  EXPECT_EQ(at(11, 16), Texts{"$0.24"});
  EXPECT_EQ(at(12, 18), Texts{"$0.90"});
  // The profit is the 0.90 earned less the 0.24 spent on cups.
  EXPECT_EQ(at(14, 13), Texts{"$0.66"});
  // The status after the results and again after the cost draw, the days blanked first.
  EXPECT_EQ(at(12, 50), (Texts{"    ", " 2", "    ", " 2"}));
  // The amounts are followed by blanks to their fields' widths, so a shorter one leaves no
  // stale digit.
  EXPECT_EQ(at(13, 45), (Texts{"$1.66" + std::string(19, ' '), "$1.66" + std::string(19, ' ')}));
  EXPECT_EQ(at(15, 60), (Texts{"$0.02  ", "$0.02  "}));
}

TEST_F(Play, dayBlanksTheWindowsItWritesOver) {
  scriptQuietDay();
  keys("1\r.1\r\r");
  game::playDay(t.kit, state, random);
  for (int row = 5; row <= 10; ++row) EXPECT_EQ(at(row, 39), Texts{std::string(36, ' ')}) << row;
  // The large left window before the rain screen, the full one after the results; only then
  // the play so far, whose title and figures start at the window's left edge.
  for (int row = 5; row <= 20; ++row) {
    const Texts shown = at(row, 4);
    const size_t blankings = row <= 16 ? 2 : 1;
    const size_t picture = row == 5 || row == 20 ? 1 : 0;
    ASSERT_EQ(shown.size(), blankings + picture) << row;
    for (size_t i = 0; i < blankings; ++i) EXPECT_EQ(shown[i], std::string(34, ' ')) << row;
  }
  // Day 1 of 3; one cup nobody bought at 85 degrees and ten cents.
  EXPECT_EQ(at(5, 4).back(), "PROFIT & LOSS" + std::string(11, ' ') + "DAY 1 OF 3");
  const std::string figures = at(20, 4).back();
  EXPECT_EQ(figures.size(), 34u);
  EXPECT_EQ(figures.rfind("Best -$0.02 ", 0), 0u) << figures;
  EXPECT_NE(figures.find(" Cups 0 "), std::string::npos) << figures;
  EXPECT_EQ(figures.substr(figures.size() - 11), " Cash $0.98") << figures;
}

// The half blocks need ANSI colour: a line without it gets the day's blanks and nothing more.
TEST_F(Play, noPictureOfThePlayWithoutAnsiColour) {
  for (const auto& [terminal, color] : {std::pair{0, -1}, std::pair{-1, 0}}) {
    SCOPED_TRACE("ansiTerminal " + std::to_string(terminal) + ", ansiColor " +
                 std::to_string(color));
    t.console.written.clear();
    t.ds.ansiTerminal = static_cast<int16_t>(terminal);
    t.ds.ansiColor = static_cast<int16_t>(color);
    scriptQuietDay();
    keys("1\r.1\r\r");
    game::playDay(t.kit, state, random);
    EXPECT_FALSE(shown("PROFIT"));
    EXPECT_FALSE(shown("Best"));
    // Placed texts can be read back only where positions are sent.
    if (terminal == -1) {
      EXPECT_EQ(at(5, 4).size(), 2u);
      EXPECT_EQ(at(20, 4), Texts{std::string(34, ' ')});
    }
  }
}

TEST_F(Play, dryForecastDrawsNoRainRoll) {
  scriptQuietDay();
  keys("10\r.1\r\r");
  EXPECT_FALSE(game::playDay(t.kit, state, random));
  // Forecast, temperature, bonus and cost. A rain roll in between would take the value meant for
  // the bonus and shift the ones after it.
  EXPECT_EQ(random.taken(), 4);
  EXPECT_EQ(at(9, 63), Texts{" 0"});
  EXPECT_EQ(screens()[3], "spz6");
}

TEST_F(Play, lastDayEndsWithoutACostDraw) {
  state.daysLeft = 1;
  scriptQuietDay();
  keys("10\r.1\r\r");
  // True tells the caller that no days are left.
  EXPECT_TRUE(game::playDay(t.kit, state, random));
  EXPECT_EQ(random.taken(), 3);
  // The cost draw scripted for this day stays unused, since a new cost would matter to no later
  // day.
  EXPECT_EQ(random.left(), 1u);
  EXPECT_EQ(at(12, 50), (Texts{"    ", " 0"}));
}

TEST_F(Play, noCostDrawFromTwelveCentsOn) {
  // 1200 counts is 0.12, the first cost at which no further rise is drawn.
  state.costPerCup = Money::fromCount(1200);
  scriptQuietDay();
  keys("1\r.2\r\r");
  EXPECT_FALSE(game::playDay(t.kit, state, random));
  EXPECT_EQ(random.taken(), 3);
  EXPECT_EQ(at(12, 50), (Texts{"    ", " 2"}));  // no second status refresh
}

TEST_F(Play, rainedOutDaySellsNothingButPaysForTheCups) {
  random.pushDraw(30, 100);
  random.pushDraw(5, 35);    // 75 degrees
  // The roll of 10 is within the chance of 30, so it rains; the dry day above rolled 31, just past
  // it.
  random.pushDraw(10, 100);  // rained out
  random.pushDraw(3, 10);    // the bonus is still drawn
  random.pushDraw(90, 100);
  keys("12\r.10\r\r");
  game::playDay(t.kit, state, random);
  EXPECT_EQ(random.taken(), 5);
  EXPECT_EQ(screens()[3], "spz5");
  EXPECT_EQ(at(9, 19), Texts{" 0"});
  EXPECT_EQ(at(14, 13), Texts{"-$0.24"});
  // 1.00 less 0.24 for twelve cups. The cups are paid for before the weather decides the sales.
  EXPECT_EQ(state.cash, Money::fromCount(7600));
}

TEST_F(Play, refusedAnswersAreAskedAgainWithoutAMessage) {
  scriptQuietDay();
  // 51 is more than the 50 cups 1.00 pays for; -3 is below none; 100.01 is above the limit
  // (and fills the six-character field, so it needs no Enter).
  keys("51\r-3\r10\r100.01-1\r.5\r\r");
  game::playDay(t.kit, state, random);
  EXPECT_EQ(screens(), (Texts{"spz7", "spz10", "spz11", "spz6", "spz8", "spz8"}));
  // Two refusals and one accepted answer make three prompts, with the field blanked before each.
  EXPECT_EQ(at(9, 31), (Texts{"      ", ">", "      ", ">", "      ", ">"}));
  EXPECT_EQ(at(15, 21), (Texts{"       ", ">", "       ", ">", "       ", ">"}));
  EXPECT_EQ(at(8, 19), Texts{" 10"});
  // 0.50 at 85 degrees: 0.4 + 0.01 of 10 cups is 4 sold.
  EXPECT_EQ(at(9, 19), Texts{" 4"});
  // Four cups at 0.50 bring 2.00, less 0.20 for the ten cups made.
  EXPECT_EQ(at(14, 13), Texts{"$1.80"});
}

TEST_F(Play, timedOutAnswerIsRefusedLikeANegativeOne) {
  scriptQuietDay();
  // "-1" is what getInput leaves after a time-out.
  keys("-1\r0\r-1\r0\r\r");
  game::playDay(t.kit, state, random);
  // Two prompts, each a blanked field and a ">". The time-out value must not be taken as an
  // amount, so the question is repeated.
  EXPECT_EQ(at(9, 31).size(), 4u);
  EXPECT_EQ(at(15, 21).size(), 4u);
  EXPECT_EQ(at(8, 19), Texts{" 0"});
  EXPECT_EQ(state.cash, Money::fromCount(10000));
}

// A cost draw with the screen it leads to and the cost shown after it, starting from 0.02.
struct RiseCase {
  int draw;
  const char* screen;
  const char* cost;
};

class PlayCostRise : public Play, public ::testing::WithParamInterface<RiseCase> {};

TEST_P(PlayCostRise, showsItsScreenAndTheNewCostBeforeTheNextPrompt) {
  // The quiet day comes without its cost draw, so that the case can supply the one under test.
  scriptQuietDay(false);
  random.pushDraw(GetParam().draw, 100);
  // The last Enter leaves the rise screen, which a day without a rise does not have.
  keys("1\r.1\r\r\r");
  game::playDay(t.kit, state, random);
  EXPECT_EQ(screens().back(), GetParam().screen);
  EXPECT_EQ(at(15, 60).back(), std::string(GetParam().cost) + "  ");
  EXPECT_TRUE(t.console.keys.empty());  // the rise screen waited for Enter
  // The small left window is blanked after the rise screen.
  EXPECT_EQ(at(10, 4).size(), 3u);
  // Row 11 lies just below the small window and so is blanked one time fewer than row 10.
  EXPECT_EQ(at(11, 4).size(), 2u);
}

// 5 and 22 both add one cent but show different screens, and 15 adds two cents.
INSTANTIATE_TEST_SUITE_P(Cases, PlayCostRise,
                         ::testing::Values(RiseCase{5, "spz12", "$0.03"},
                                           RiseCase{15, "spz13", "$0.04"},
                                           RiseCase{22, "spz14", "$0.03"}),
                         testing_support::namedBy([](const RiseCase& c) {
                           return std::string("draw") + testing_support::numberName(c.draw);
                         }));

// ---- the command prompt ----

TEST_F(Play, quitAtTheFirstPromptEndsWithTheStartingCash) {
  state.daysLeft = 5;
  keys("Q");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(state.cash, Money::fromCount(10000));
  // Quitting before the first day must not use up a draw.
  EXPECT_EQ(random.taken(), 0);
  EXPECT_EQ(screens(), Texts{"spz4"});
  EXPECT_EQ(at(12, 50), Texts{" 5"});
  EXPECT_EQ(at(13, 45), Texts{"$1.00"});
  EXPECT_EQ(at(15, 60), Texts{"$0.02"});
  // The prompt's place is blanked before it appears and again after the key.
  EXPECT_EQ(at(20, 64), (Texts{"     ", "> ", "     "}));
}

// R redraws the status screen, unless the last one has not yet reached the caller: a caller
// who sends R after R without reading gets no pile of copies.
TEST_F(Play, redrawAtThePromptShowsTheStatusScreenAgain) {
  // The first status screen and one for each R make three; Q adds none.
  keys("RRQ");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(screens(), (Texts{"spz4", "spz4", "spz4"}));
}

TEST_F(Play, redrawIsSkippedWhileEarlierOutputIsUnsent) {
  // Stands for output still waiting to go out to the caller. The commands are still taken, so
  // there are three prompts, but the screen is not repeated.
  t.line.unsent = true;
  keys("RRQ");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(screens(), Texts{"spz4"});
  EXPECT_EQ(prompts(), 3u);
}

TEST_F(Play, fiveDaysEndAfterTheLastResultsWithoutAnotherPrompt) {
  state.daysLeft = 5;
  for (int day = 1; day <= 5; ++day) {
    // The fifth day is the last and takes no cost draw; scripting one would leave a value over.
    scriptQuietDay(day < 5);
    keys("N0\r0\r\r");
  }
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(prompts(), 5u);
  EXPECT_EQ(random.left(), 0u);
  EXPECT_EQ(state.daysLeft, 0);
  Texts days = at(12, 50);
  // The blanks that clear the field before each number are removed to leave the sequence of days.
  days.erase(std::remove(days.begin(), days.end(), "    "), days.end());
  // The start shows 5 once. Days one to four show their number after the results and again after
  // the cost draw, while the last day ends before the second time.
  EXPECT_EQ(days, (Texts{" 5", " 4", " 4", " 3", " 3", " 2", " 2", " 1", " 1", " 0"}));
}

TEST_F(Play, noDaysPerPlayStillAllowsOneDay) {
  // The number of days is checked after a day and not before it, so a play set to none still gets
  // one. The turns end at zero or below, or this play would go on from -1.
  state.daysLeft = 0;
  scriptQuietDay();  // daysLeft becomes -1, not 0: the cost is still drawn
  keys("N0\r0\r\r");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(at(12, 50).front(), " 0");
  EXPECT_EQ(state.daysLeft, -1);
  EXPECT_EQ(random.left(), 0u);
  EXPECT_EQ(prompts(), 1u);
}

TEST_F(Play, cashBelowTheCostAtThePromptIsBankruptcy) {
  scriptQuietDay();
  keys("N50\r.6\r\r");  // 50 cups that nobody buys at 0.60
  // The 50 cups cost exactly the starting 1.00 and leave nothing. Cash is compared with the cost
  // before the next prompt, so the play ends with one prompt shown.
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kBusted);
  EXPECT_EQ(state.cash, Money());
  EXPECT_EQ(prompts(), 1u);
}

TEST_F(Play, goingBrokeOnTheLastDayStillFinishesThePlay) {
  state.daysLeft = 1;
  scriptQuietDay(false);
  keys("N50\r.6\r\r");
  // The end of the last day is decided before the cash is compared with the cost, so an empty
  // purse still counts as a finished play.
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(state.cash, Money());
}

TEST_F(Play, commandsWorkInEitherCaseAndOtherKeysJustAskAgain) {
  // The x and the first Enter are both unknown keys and each just repeats the prompt. Then r
  // redraws, h and v open a screen that waits for Enter, and q ends: six prompts in all.
  keys("x\rrh\rv\rq");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(screens(), (Texts{"spz4", "spz4", "spz18", "spz4", "SPZ17", "spz4"}));
  EXPECT_EQ(prompts(), 6u);
  EXPECT_EQ(at(14, 30), Texts{"$0.00"});  // the high score on its frame
  EXPECT_TRUE(t.console.keys.empty());
}

TEST_F(Play, lowerCaseNPlaysADay) {
  scriptQuietDay();
  // The capital Q after the day ends the play with two days left instead of starting another one.
  keys("n0\r0\r\rQ");
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(state.daysLeft, 2);
}

TEST_F(Play, remoteCallerPlaysADayThroughTheLine) {
  t.ds.localMode = 0;
  t.ds.crlf = "\r\n";
  t.line.opened = true;
  scriptQuietDay();
  t.line.type("N10\r.1\r");
  // The first wait is under the takings; what the caller types from then on is taken.
  t.waiter.at(1, [&] { t.line.type("\rQ"); });
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(state.daysLeft, 2);
  EXPECT_TRUE(t.line.incoming.empty());
  // The caller sees the same placed texts as the local screen.
  EXPECT_EQ(textsAt(t.line.sent, 8, 19), Texts{" 10"});
  EXPECT_EQ(textsAt(t.line.sent, 20, 64).size(), 6u);
}

// What a remote caller types around the pause under the day's takings: what comes before the
// takings leaves the pause in place; a key typed once the takings are up ends it.
struct TypeAhead {
  const char* name;
  const char* typed;  // at once, before the day starts
  int64_t laterAtMs;  // when `later` is typed; 0 for never
  const char* later;
  bool pausedAtCheck;  // the takings still wait for a key when the caller looks again
};

void PrintTo(const TypeAhead& c, std::ostream* out) { *out << c.name; }

class PlayTypeAhead : public Play, public ::testing::WithParamInterface<TypeAhead> {};

TEST_P(PlayTypeAhead, leavesTheTakingsUpOnlyForAKeyTypedAfterThem) {
  const TypeAhead& c = GetParam();
  t.ds.localMode = 0;
  t.ds.crlf = "\r\n";
  t.line.opened = true;
  scriptQuietDay();
  t.line.type(c.typed);
  if (c.laterAtMs != 0) t.waiter.at(c.laterAtMs, [&] { t.line.type(c.later); });
  auto commandPrompts = [&] {
    const Texts shown = textsAt(t.line.sent, 20, 64);
    return std::count(shown.begin(), shown.end(), "> ");
  };
  long promptsAtCheck = -1;
  t.waiter.at(5000, [&] {
    promptsAtCheck = commandPrompts();
    t.line.type(promptsAtCheck == 1 ? "\rQ" : "Q");
  });
  EXPECT_EQ(game::playTurns(t.kit, state, random), PlayEnd::kFinished);
  EXPECT_EQ(state.daysLeft, 2);
  EXPECT_EQ(promptsAtCheck, c.pausedAtCheck ? 1 : 2);
  EXPECT_EQ(commandPrompts(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    , PlayTypeAhead,
    ::testing::Values(TypeAhead{"keyTypedBeforeTheTakings", "N10\r.1\rx", 0, "", true},
                      TypeAhead{"seventhKeyOfASixCharacterPrice", "N10\r0.1000x", 0, "", true},
                      TypeAhead{"keyAfterAFullPrice", "N10\r0.1000", 300, "x", false},
                      TypeAhead{"keyAfterAShortPrice", "N10\r.1\r", 300, "x", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the whole play ----

TEST_F(Play, wholePlayQuitAtOnceRecordsTheStartingCash) {
  game::SysopConfig config;
  config.daysPerPlay = 3;
  config.playsPerDay = 3;
  // Two Enters pass the opening screens, Q quits at the first prompt, and n declines the top ten.
  keys("\r\rQn");
  EXPECT_THROW(game::runPlay(t.kit, config, random), platform::ProgramEnd);
  const Texts shownScreens = screens();
  ASSERT_GE(shownScreens.size(), 3u);
  EXPECT_EQ(Texts(shownScreens.begin(), shownScreens.begin() + 3), (Texts{"spz1", "spz2", "spz4"}));
  EXPECT_EQ(at(4, 22), Texts{"You may play SPRIZZLE 3 times today!"});
  EXPECT_EQ(at(12, 50), Texts{" 3"});
  // The untouched 1.00 beats Nobody's 0, so quitting at once still sets a new high score, written
  // as a plain "1".
  EXPECT_EQ(contents("spzhigh.dat"), "\"JOHN DOE\"\r\n1\r\n\"07-04-1994\"\r\n");
  EXPECT_NE(contents("SPRZL33.BUL").find("\r\n 1 ,John Doe\r\n"), std::string::npos);
  EXPECT_TRUE(t.console.keys.empty());
}

TEST_F(Play, bustedPlayRecordsNoScore) {
  game::SysopConfig config;
  config.daysPerPlay = 3;
  config.playsPerDay = 1;
  scriptQuietDay();
  // After the opening screens one day spends all the cash on cups that do not sell, so the play
  // goes broke with days left.
  keys("\r\rN50\r.6\r\r");
  EXPECT_THROW(game::runPlay(t.kit, config, random), platform::ProgramEnd);
  EXPECT_TRUE(shown("You're BUSTED! Try again later....."));
  // A busted play skips the recording, so the list is not even created and the high score stays
  // with Nobody.
  EXPECT_FALSE(exists("SPRZL33.BUL"));
  EXPECT_EQ(contents("spzhigh.dat"), "\"Nobody\"\r\n0\r\n\"07-01-1994\"\r\n");
  // The message has to stay in view for three seconds before the program ends; the fake waiter
  // adds up the pauses asked for.
  EXPECT_GE(t.waiter.pausedMs, 3000);
}

TEST_F(Play, missingHighScoreFileAtTheStartIsAGameFileError) {
  std::filesystem::remove(dir_ / "spzhigh.dat");
  game::SysopConfig config;
  config.daysPerPlay = 3;
  // No command key is scripted, so the missing file has to be noticed before the first prompt and
  // not when the score is recorded.
  keys("\r");
  EXPECT_THROW(game::runPlay(t.kit, config, random), game::GameFileError);
}

}  // namespace
