// A play driven by keys from the caller's terminal: the days, the answers the door refuses,
// the money each day moves and the bankruptcy.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/hatch.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using play::Cents;
using play::moneyText;

// The door must put this same date into the score and player files for the comparisons below to
// hold, so it has to agree with the clock the door runs under.
const std::string kToday = "07-04-1994";
// Compared to the last dot: its length also decides the centred column and the number of cells
// whose colours are checked.
const std::string kBusted = "You're BUSTED! Try again later.....";

// The most cups the cash pays for, the quotient of the two amounts as numbers rounded down.
std::string maxCupsFor(Cents cash, Cents costPerCup) {
  // Both amounts become fractional dollars before the division, so 100 cents at 2 cents a cup is
  // 1.00 / 0.02, or 50. An amount such as 0.02 has no exact binary form, so a plain integer
  // division of the cents is not a sure replacement: it could differ where the quotient lies next
  // to a whole number.
  long double quotient = (static_cast<long double>(cash * 100) / 10000.0L) /
                         (static_cast<long double>(costPerCup * 100) / 10000.0L);
  // The cap is applied before the conversion to an integer: 30000 cents at 2 cents a cup would pay
  // for 15000, and the answer is "10000".
  return std::to_string(static_cast<long long>(std::fmin(std::floor(quotient), 10000.0L)));
}

// The sign blank and the digits, as the door writes a whole quantity.
std::string daysText(int days) {
  // A minus sign takes the place of the blank, so 0 gives " 0" and -1 gives "-1", both two cells
  // wide.
  return days < 0 ? std::to_string(days) : " " + std::to_string(days);
}

// Every cell of a text written at a position has these colours.
::testing::AssertionResult coloured(const Screen& screen, int row, int column, int length, int fg,
                                    int bg, bool blink) {
  // Stops at the first cell that differs and reports its position with a dump of the screen. A
  // length of 0 checks nothing and succeeds, so callers derive the length from the text they
  // expect.
  for (int c = column; c < column + length; ++c) {
    Cell cell = screen.cell(row, c);
    if (cell.fg != fg || cell.bg != bg || cell.blink != blink)
      return ::testing::AssertionFailure()
             << row << "," << c << " (\"" << cell.text << "\") is " << cell.fg << " on " << cell.bg
             << (cell.blink ? " blinking" : "") << ", expected " << fg << " on " << bg
             << (blink ? " blinking" : "") << "\n"
             << screen.dump();
  }
  return ::testing::AssertionSuccess();
}

// Shared by all the suites below. A test that wants another number of days sets it before it
// creates its DoorRun, so that the door starts with the configuration in place.
class Play : public TypicalDoorTest {
 protected:
  // Takes text, not a number, because the value goes into the configuration as written. The other
  // settings keep the defaults of SysopCfg; tests that never call this see a play of 3 days.
  void useDaysPerPlay(const char* days) {
    SysopCfg config;
    config.daysPerPlay = days;
    dir.writeSysopCfg(config);
  }
};

// The price is held twice, as typed and in cents, so that the expected income needs no parsing of
// forms such as ".10". The two must be changed together.
struct Answers {
  const char* cups;
  const char* price;
  Cents priceCents;
};

// The days played are kept apart from the configured days because the two differ when "0" is
// configured. They may not exceed the entries of kDays, which is indexed by day with at().
struct WholePlay {
  const char* name;
  const char* daysPerPlay;
  int daysPlayed;
};

// Names the case in failure messages and test lists.
void PrintTo(const WholePlay& value, std::ostream* out) { *out << value.name; }

class PlayOfDays : public Play, public ::testing::WithParamInterface<WholePlay> {};

// Small orders keep the cash under $10 and above the cost of a cup whatever the weather does.
const std::vector<Answers> kDays{{"5", ".10", 10}, {"0", "0.05", 5}, {"7", ".25", 25}};

// The test keeps its own account of days left, cash and cost per cup, and compares the door's
// status with it before and after each day. The weather decides how many cups sell, so that one
// figure is read from the screen and the rest is worked out from it.
TEST_P(PlayOfDays, movesTheCashByEachDaysProfitAndEndsAfterTheLastDay) {
  const WholePlay& whole = GetParam();
  useDaysPerPlay(whole.daysPerPlay);
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));

  // Counts down from the configured number, so a play of "3" ends at 0 and a play of "0" ends at
  // -1 after its single day.
  int daysLeft = std::stoi(whole.daysPerPlay);
  hatch::Played played;
  Cents cash = 100;
  Cents cost = 2;
  for (int d = 0; d < whole.daysPlayed; ++d) {
    SCOPED_TRACE("day " + std::to_string(d + 1));
    const Answers& answers = kDays.at(static_cast<size_t>(d));
    ASSERT_TRUE(play::showsStatus(screen, {daysText(daysLeft), cash, cost}));

    play::DayPlayed day;
    ASSERT_TRUE(play::startDay(run, day.forecast, day.maxCups));
    EXPECT_GE(day.forecast.temperature, 71);
    EXPECT_LE(day.forecast.temperature, 105);
    EXPECT_GE(day.forecast.rainChance, 0);
    EXPECT_LE(day.forecast.rainChance, 69);
    // The number is written with a leading blank: 71 to 99 fill three cells, 100 to 105 fill four.
    const int temperatureCells = day.forecast.temperature >= 100 ? 4 : 3;
    // The same blank counts here, so a chance of 0 to 9 fills two cells and 10 to 69 fills three.
    const int rainCells = day.forecast.rainChance >= 10 ? 3 : 2;
    EXPECT_TRUE(coloured(screen, 7, 57, temperatureCells, 15, 1, false));
    EXPECT_TRUE(coloured(screen, 9, 63, rainCells, 15, 1, false));
    // Worked out from the test's own cash and cost, so an error the door carried over from an
    // earlier day would show here.
    const std::string maxCups = maxCupsFor(cash, cost);
    EXPECT_EQ(day.maxCups, maxCups);
    EXPECT_TRUE(coloured(screen, 5, 23, static_cast<int>(maxCups.size()), 1, 7, true));
    // The first day's figures are fixed, 100 cents at 2 cents a cup. The literal checks the door
    // without relying on maxCupsFor.
    if (d == 0) {
      EXPECT_EQ(day.maxCups, "50");
    }
    // The cell just before the typed answer, whose echo starts at column 32.
    Cell cupsPrompt = screen.cell(9, 31);
    EXPECT_EQ(cupsPrompt.fg, 1);
    EXPECT_EQ(cupsPrompt.bg, 7);
    EXPECT_TRUE(cupsPrompt.blink);

    ASSERT_TRUE(play::answerCups(run, answers.cups));
    Cell pricePrompt = screen.cell(15, 21);
    EXPECT_EQ(pricePrompt.fg, 1);
    EXPECT_EQ(pricePrompt.bg, 7);
    EXPECT_TRUE(pricePrompt.blink);

    ASSERT_TRUE(play::answerPrice(run, answers.price, day.results));
    const play::Results& r = day.results;
    const Cents price = answers.priceCents;
    EXPECT_EQ(r.cupsMade, std::stoi(answers.cups));
    // Only the range of the cups sold can be foretold; the money then follows exactly. On the
    // first day 5 cups cost 10 cents, and if 3 of them sell at 10 cents the income is 30 and the
    // profit 20, which makes the cash 120.
    EXPECT_GE(r.cupsSold, 0);
    EXPECT_LE(r.cupsSold, r.cupsMade);
    EXPECT_EQ(r.expenses, r.cupsMade * cost);
    EXPECT_EQ(r.income, r.cupsSold * price);
    EXPECT_EQ(r.profit, r.income - r.expenses);
    // One cell more than the digits, for the blank before a whole quantity. The money amounts
    // below have no such blank, so their text length is used as it is.
    EXPECT_TRUE(coloured(screen, 8, 19, 1 + static_cast<int>(std::to_string(r.cupsMade).size()), 4,
                         7, false));
    EXPECT_TRUE(coloured(screen, 9, 19, 1 + static_cast<int>(std::to_string(r.cupsSold).size()), 4,
                         7, false));
    EXPECT_TRUE(
        coloured(screen, 11, 16, static_cast<int>(moneyText(r.expenses).size()), 4, 7, false));
    EXPECT_TRUE(
        coloured(screen, 12, 18, static_cast<int>(moneyText(r.income).size()), 4, 7, false));
    EXPECT_TRUE(
        coloured(screen, 14, 13, static_cast<int>(moneyText(r.profit).size()), 4, 7, false));

    ASSERT_TRUE(play::finishDay(run, day));
    daysLeft -= 1;
    cash += r.profit;
    // Compared before the rise is added to the cost: while the news is shown, the status still has
    // to carry the old cost. Adding first would make this check expect the new one.
    if (day.costRise != 0) {
      EXPECT_EQ(day.costDuringNews, moneyText(cost));
    }
    cost += day.costRise;

    const bool last = d + 1 == whole.daysPlayed;
    ASSERT_EQ(day.after, last ? play::AfterDay::kEndOfPlay : play::AfterDay::kPrompt);
    // Gathered over the whole play, since the picture drawn between days shows every day so far
    // and not just the latest.
    played.profits.push_back(r.profit);
    played.cupsSold += r.cupsSold;
    played.cash = cash;
    if (!last) {
      // The day's panels are gone from the left window before the play so far is drawn in
      // it; the status shows the day's outcome.
      Screen beforePicture(Encoding::kCp437);
      // The live screen has already moved on, so the earlier moment is rebuilt by feeding a fresh
      // screen the logged bytes up to the picture.
      beforePicture.feed(hatch::bytesUntilPictureAfter(screen, day.resultsEnterAt));
      for (int row = 5; row <= 20; ++row)
        EXPECT_EQ(beforePicture.text(row, 4, 34), std::string(34, ' ')) << "row " << row;
      // Takes the configured days of the play, while the status check after it takes the days that
      // remain.
      EXPECT_TRUE(hatch::showsPlaySoFar(screen, played, std::stoi(whole.daysPerPlay)));
      EXPECT_TRUE(play::showsStatus(screen, {daysText(daysLeft), cash, cost}));
      continue;
    }
    // The day that brings the days left to 0 ends the play at once: no cost rise, no prompt.
    if (daysLeft == 0) {
      // Only for a play that ends at exactly 0. The play configured with "0" stands at -1 here,
      // and its cost may have risen, which the account above already includes.
      EXPECT_EQ(day.costRise, 0);
    }
    // The search starts at the Enter that left the results, because the prompts of earlier days
    // were written at this same position and are still in the log.
    const std::string after = screen.log().substr(day.resultsEnterAt);
    EXPECT_EQ(after.find("\x1b[20;64f"), std::string::npos) << visible(after);
    // The final status is wiped when the play ends, so it is read from a screen rebuilt up to that
    // clearing.
    Screen beforeClear(Encoding::kCp437);
    beforeClear.feed(play::bytesUntilClearAfter(screen, day.resultsEnterAt));
    EXPECT_TRUE(play::showsStatus(beforeClear, {daysText(daysLeft), cash, cost}));
  }

  // The files are read only after the door has exited, so that everything it writes on its way out
  // is on disk.
  ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(visit::farewell(caller));
  ASSERT_TRUE(run.expectExit(0));

  // The cash at the end is the score; the all-time high was 0.
  EXPECT_EQ(dir.read("spzhigh.dat"), spzHighDat("JOHN SMITH", play::plainAmount(cash), kToday));
  EXPECT_EQ(dir.read("spzhighc.dat"), spzHighcDat("JOHN SMITH", moneyText(cash), kToday));
  const std::string list = dir.read("SPRZL33.BUL");
  // The list holds whole dollars: 120 cents enter as 1, and anything under 100 cents leaves the
  // first rank empty. The list writes the name in mixed case, unlike the high score files.
  const std::string rank1 = cash >= 100 ? " " + std::to_string(cash / 100) + " ,John Smith\r\n"
                                        : std::string(" 0 ,NO NAME\r\n");
  // The header "SPRZL33.BLT" with its line end is 13 characters, so the comparison covers the
  // header and the first rank only.
  EXPECT_EQ(list.substr(0, 13 + rank1.size()), "SPRZL33.BLT\r\n" + rank1) << list;
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(DaysPerPlay, PlayOfDays,
                         ::testing::Values(WholePlay{"threeDays", "3", 3},
                                           WholePlay{"oneDay", "1", 1},
                                           // 0 days still lets one day be played, to -1.
                                           WholePlay{"zeroDays", "0", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Question { kCups, kPrice };

// The answer is held without Enter; the test adds one only where the field is not filled.
struct Refused {
  const char* name;
  Question question;
  const char* answer;
};

// Names the case in failure messages and test lists.
void PrintTo(const Refused& value, std::ostream* out) { *out << value.name; }

class RefusedAnswer : public Play, public ::testing::WithParamInterface<Refused> {};

// Compares the screen before the answer with the screen after it, then gives a valid answer and
// finishes the day, which shows that the refusal left the play in order.
TEST_P(RefusedAnswer, isAskedAgainWithoutAWord) {
  const Refused& refused = GetParam();
  useDaysPerPlay("1");
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  play::Forecast forecast;
  std::string maxCups;
  ASSERT_TRUE(play::startDay(run, forecast, maxCups));
  // The cases depend on this limit: "51" is one above the maximum only while the maximum is 50.
  ASSERT_EQ(maxCups, "50");
  // The price is asked only once the cups are accepted, so the price cases first order 3 cups, the
  // same number the cups cases order after their refusal.
  if (refused.question == Question::kPrice) {
    ASSERT_TRUE(play::answerCups(run, "3"));
  }

  // Both the picture and the log position must be taken before typing, or the echo could already
  // be part of them.
  const std::vector<std::string> asked = play::snapshot(screen);
  const size_t mark = screen.log().size();
  // A full field ends the answer by itself; a shorter one needs Enter.
  const size_t field = refused.question == Question::kCups ? 5 : 6;
  const std::string answer = refused.answer;
  // "99999" fills the five places for cups and "100.01" the six for the price, so they go without
  // Enter; "51" gets one. A surplus Enter could be taken as an answer to the repeated question.
  run.type(answer.size() < field ? answer + "\r" : answer);
  // The answer was echoed after the ">" and ended with a line end; then the question stands
  // as it was before, the echo wiped, and nothing else is said.
  ASSERT_TRUE(run.waitForBytesAfter(screen, mark, "\r\n"));
  ASSERT_TRUE(run.waitUntil([&] { return play::snapshot(screen) == asked; }, stepDeadline()))
      << screen.dump();
  // The echo is gone from the live screen by now, so it is looked for on a screen rebuilt up to
  // the line end that closed the answer.
  Screen echoed(Encoding::kCp437);
  echoed.feed(screen.log().substr(0, screen.log().find("\r\n", mark)));
  const int row = refused.question == Question::kCups ? 9 : 15;
  const int column = refused.question == Question::kCups ? 32 : 22;
  EXPECT_EQ(echoed.text(row, column, static_cast<int>(answer.size())), answer) << echoed.dump();
  // The screen already matched once; reading on for a while catches a message that arrives late.
  run.readFor(std::chrono::milliseconds(300));
  EXPECT_EQ(play::snapshot(screen), asked) << screen.dump();

  play::Results results;
  if (refused.question == Question::kCups) {
    ASSERT_TRUE(play::answerCups(run, "3"));
  }
  ASSERT_TRUE(play::answerPrice(run, ".10", results));
  EXPECT_EQ(results.cupsMade, 3);
  EXPECT_EQ(results.expenses, 6);
  EXPECT_EQ(results.income, results.cupsSold * 10);
  play::DayPlayed day;
  ASSERT_TRUE(play::finishDay(run, day));
  ASSERT_EQ(day.after, play::AfterDay::kEndOfPlay);
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedAnswer,
                         ::testing::Values(Refused{"cupsOneAboveMax", Question::kCups, "51"},
                                           Refused{"cupsFarAboveMax", Question::kCups, "99999"},
                                           Refused{"cupsNegative", Question::kCups, "-1"},
                                           Refused{"cupsNegativeFraction", Question::kCups, "-.5"},
                                           Refused{"priceACentAbove100", Question::kPrice,
                                                   "100.01"},
                                           Refused{"priceFarAbove100", Question::kPrice, "999"},
                                           Refused{"priceNegative", Question::kPrice, "-1"},
                                           Refused{"priceNegativeCent", Question::kPrice, "-.01"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What can be said of a day whatever the weather: no cup sells, some may sell but never at a gain,
// or no cup was made and all amounts are zero.
enum class Outcome { kNothingSells, kNoGain, kNothingAtAll };

struct DayRule {
  const char* name;
  const char* cups;
  const char* price;
  Cents priceCents;
  Outcome outcome;
};

// Names the case in failure messages and test lists.
void PrintTo(const DayRule& value, std::ostream* out) { *out << value.name; }

class OneDay : public Play, public ::testing::WithParamInterface<DayRule> {};

TEST_P(OneDay, settlesTheMoneyThePriceAllows) {
  const DayRule& rule = GetParam();
  useDaysPerPlay("1");
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  play::DayPlayed day;
  ASSERT_TRUE(play::startDay(run, day.forecast, day.maxCups));
  ASSERT_TRUE(play::answerCups(run, rule.cups));
  ASSERT_TRUE(play::answerPrice(run, rule.price, day.results));
  const play::Results& r = day.results;
  const int cups = std::stoi(rule.cups);
  EXPECT_EQ(r.cupsMade, cups);
  // It is the first day, so a cup costs 2 cents.
  EXPECT_EQ(r.expenses, cups * 2);
  switch (rule.outcome) {
    case Outcome::kNothingSells:
      EXPECT_EQ(r.cupsSold, 0);
      EXPECT_EQ(r.income, 0);
      EXPECT_EQ(r.profit, -cups * 2);
      // Six cells are enough for a sign, a dollar sign and the amount, as the largest loss among
      // these cases is 40 cents.
      EXPECT_EQ(screen.text(14, 13, 6), moneyText(-cups * 2));
      break;
    // At 2 cents a cup the income of 50 cups is at most the 100 cents they cost, and 12 cups given
    // away lose 24 cents, so the profit is never above 0.
    case Outcome::kNoGain:
      EXPECT_LE(r.cupsSold, cups);
      EXPECT_EQ(r.income, r.cupsSold * rule.priceCents);
      EXPECT_EQ(r.profit, r.income - r.expenses);
      EXPECT_LE(r.profit, 0);
      break;
    case Outcome::kNothingAtAll:
      EXPECT_EQ(r.cupsSold, 0);
      EXPECT_EQ(screen.text(11, 16, 5), "$0.00");
      EXPECT_EQ(screen.text(12, 18, 5), "$0.00");
      EXPECT_EQ(screen.text(14, 13, 5), "$0.00");
      break;
  }
  ASSERT_TRUE(play::finishDay(run, day));
  ASSERT_EQ(day.after, play::AfterDay::kEndOfPlay);
  Screen beforeClear(Encoding::kCp437);
  beforeClear.feed(play::bytesUntilClearAfter(screen, day.resultsEnterAt));
  // The single day is used up and the last day brings no cost rise, so the cost still stands at 2.
  EXPECT_TRUE(play::showsStatus(beforeClear, {" 0", 100 + r.profit, 2}));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(
    Prices, OneDay,
    ::testing::Values(DayRule{"aCentAboveFiftyCents", "10", ".51", 51, Outcome::kNothingSells},
                      DayRule{"sixtyCents", "20", "0.60", 60, Outcome::kNothingSells},
                      DayRule{"theHighestPrice", "7", "100", 10000, Outcome::kNothingSells},
                      DayRule{"allTheCupsAtCost", "50", ".02", 2, Outcome::kNoGain},
                      DayRule{"givenAway", "12", "0", 0, Outcome::kNoGain},
                      DayRule{"noCups", "0", ".25", 25, Outcome::kNothingAtAll}),
    [](const auto& info) { return std::string(info.param.name); });

struct Broke {
  const char* name;
  const char* daysPerPlay;
  bool busted;
};

// Names the case in failure messages and test lists.
void PrintTo(const Broke& value, std::ostream* out) { *out << value.name; }

class AllTheCupsUnsold : public Play, public ::testing::WithParamInterface<Broke> {};

// Fifty cups at 2 cents spend the whole 100 cents and none sells at 60 cents, so the cash is
// exactly 0 whatever the weather. The two cases differ only in whether days remain.
TEST_P(AllTheCupsUnsold, bustsThePlayerUnlessItWasTheLastDay) {
  const Broke& broke = GetParam();
  useDaysPerPlay(broke.daysPerPlay);
  // Kept from before the visit, because neither ending may change the all-time high.
  const std::string highBefore = dir.read("spzhigh.dat");
  const std::string highcBefore = dir.read("spzhighc.dat");
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  play::DayPlayed day;
  ASSERT_TRUE(play::playDay(run, "50", ".60", day));
  // Taken when the day is over, which may be slightly after the pause began; the limit below is
  // therefore 2.5 seconds and not the full three.
  const auto dayOver = std::chrono::steady_clock::now();
  EXPECT_EQ(day.results.cupsSold, 0);
  EXPECT_EQ(day.results.profit, -100);

  if (broke.busted) {
    ASSERT_EQ(day.after, play::AfterDay::kBusted);
    const int column = visit::centredColumn(kBusted);
    ASSERT_TRUE(run.waitForTextAt(screen, 1, column, kBusted));
    EXPECT_TRUE(coloured(screen, 1, column, static_cast<int>(kBusted.size()), 12, 0, true));
    // The colours are reset and the bell rings directly after the message, with nothing between
    // them.
    EXPECT_NE(screen.log().find(kBusted + "\x1b[0m\x07", day.resultsEnterAt), std::string::npos);
    // Cash 0.00 cannot pay for a cup: the status was rewritten, then no prompt came.
    Screen beforeClear(Encoding::kCp437);
    beforeClear.feed(play::bytesUntilClearAfter(screen, day.resultsEnterAt));
    // One of three days is gone. With days still to go the cost may have risen, so the rise is
    // added even though the cash is 0.
    EXPECT_TRUE(play::showsStatus(beforeClear, {" 2", 0, 2 + day.costRise}));
    ASSERT_TRUE(visit::farewell(caller));
    // The message stands for a three-second pause before the farewell.
    EXPECT_GE(std::chrono::steady_clock::now() - dayOver, std::chrono::milliseconds(2500));
    ASSERT_TRUE(run.expectExit(0));
    // A bankrupt play skips the scoring altogether: no list is made, and neither bulletin nor copy
    // appears.
    EXPECT_EQ(screen.log().find("-- Checking"), std::string::npos);
    EXPECT_FALSE(dir.exists("SPRZL33.BUL"));
    EXPECT_FALSE(dir.exists("SPRZL33.BLT"));
    EXPECT_FALSE(dir.exists("SPRZL33G.BLT"));
    EXPECT_TRUE(dir.listing("bul").empty());
  } else {
    // The last day's cash, 0.00, is the score: no all-time high, nothing enters the list.
    ASSERT_EQ(day.after, play::AfterDay::kEndOfPlay);
    ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
    EXPECT_EQ(screen.log().find("ALLTIME HIGH SCORE!!"), std::string::npos);
    EXPECT_EQ(screen.log().find(kBusted), std::string::npos);
    ASSERT_TRUE(visit::declineTopTen(caller));
    ASSERT_TRUE(run.expectExit(0));
    // A score of 0 does not enter, so the new list consists of ten empty ranks.
    std::string empty = "SPRZL33.BLT\r\n";
    for (int i = 0; i < 10; ++i) empty += " 0 ,NO NAME\r\n";
    EXPECT_EQ(dir.read("SPRZL33.BUL"), empty);
  }
  EXPECT_EQ(dir.read("spzhigh.dat"), highBefore);
  EXPECT_EQ(dir.read("spzhighc.dat"), highcBefore);
  // The play counted when it began, however it ended.
  EXPECT_EQ(dir.read("players.dat"),
            playersDat({{"JOHN DOE", kToday, 0}, {"JOHN SMITH", kToday, 1}}));
  EXPECT_EQ(dir.read("DOOR.SYS"), DoorSys::typical().rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(Days, AllTheCupsUnsold,
                         ::testing::Values(Broke{"withDaysToGo", "3", true},
                                           Broke{"onTheLastDay", "1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Play, lowerCaseCommandsWorkAndOtherKeysOnlyAskAgain) {
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  const std::vector<std::string> status = play::snapshot(screen);
  for (const char* key : {"X", "7", " ", "\r"}) {
    // The screen equals the wanted status even before the key is sent. Waiting for a new prompt
    // past this mark keeps the comparison below from succeeding before the door has reacted.
    const size_t mark = screen.log().size();
    run.type(key);
    // The prompt is blanked after the key and written again.
    ASSERT_TRUE(run.waitForBytesAfter(screen, mark, "> "));
    ASSERT_TRUE(run.waitUntil([&] { return play::snapshot(screen) == status; }, stepDeadline()))
        << "key \"" << visible(key) << "\"\n"
        << screen.dump();
  }
  play::DayPlayed day;
  // The last argument is the key that starts the day, here in lower case.
  ASSERT_TRUE(play::startDay(run, day.forecast, day.maxCups, "n"));
  ASSERT_TRUE(play::answerCups(run, "1"));
  ASSERT_TRUE(play::answerPrice(run, ".05", day.results));
  ASSERT_TRUE(play::finishDay(run, day));
  ASSERT_EQ(day.after, play::AfterDay::kPrompt);
  run.type("r");
  ASSERT_TRUE(run.waitForText(screen, "Days left"));
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  // Asking for the status again uses up no day: 2 remain after the one played, with that day's
  // profit and cost rise in the figures.
  EXPECT_TRUE(play::showsStatus(screen, {" 2", 100 + day.results.profit, 2 + day.costRise}));
  run.type("q");
  ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Play, helpShowsItsScreenAndComesBackToTheStatus) {
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
  run.type("h");
  ASSERT_TRUE(run.waitForText(screen, "COMMANDS"));
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  // Help replaces the whole status screen, so coming back requires the door to draw the status
  // anew.
  EXPECT_FALSE(screen.contains("Days left"));
  run.type("\r");
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  // Reading the help costs nothing: the days, the cash and the cost are those of a play not yet
  // begun.
  EXPECT_TRUE(play::showsStatus(screen, {" 3", 100, 2}));
  EXPECT_FALSE(screen.contains("COMMANDS"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
}

}  // namespace
}  // namespace e2e
