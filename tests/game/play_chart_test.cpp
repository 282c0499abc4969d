/*
 * Checks the profit-and-loss picture through tables of cases: where the bars go and how tall they
 * are, how many days are still to come, the line of figures, and whole pictures for plays from one
 * day to an endless one. The first and third suites feed a history built by hand to one step of
 * the drawing and compare it with figures worked out beforehand. The last goes through chartRows
 * with a full PlayState and checks only width, row count and title. Texts are measured after
 * visible() has taken out the colour markup, since that takes up no columns.
 */
#include "game/play_chart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

using game::ChartLayout;
using game::Money;
using game::PlayHistory;

// The count of days to come for a play that cannot run out; it serves both as an input to the
// layout and as an expected result of daysToCome.
constexpr double kEndless = std::numeric_limits<double>::infinity();

// Money counts ten-thousandths of a dollar, so 1.70 becomes 17000. Rounding matters because a
// product such as this may land just under the whole number, and truncation would lose a count.
Money dollars(double amount) { return Money::fromCount(std::llround(amount * 10000)); }

// Older days are recorded first, so the given profits end up as the latest days of the history.
PlayHistory historyOf(const std::vector<double>& profits, int64_t olderDays = 0) {
  PlayHistory history;
  for (int64_t i = 0; i < olderDays; ++i) history.recordDay(dollars(1), 1);
  for (double p : profits) history.recordDay(dollars(p), 1);
  return history;
}

// The text a row shows, its colour markup taken out.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text)
    if (std::string("`^{}*").find(c) == std::string::npos) out += c;
  return out;
}

// ---- where the bars go and how tall they are ----

struct ScaleCase {
  const char* name;
  std::vector<double> profits;  // the latest days, in dollars
  int64_t olderDays;            // days before them, each a $1 profit
  // May be kEndless.
  double toCome;
  // Counted from 1: with 40 days played and 960 to come, the first day shown is 17, which leaves
  // 24 played days and 8 empty slots in the 32.
  int64_t firstDay;
  int slots, slotWidth, leftColumn, rowsAbove;
  std::vector<int> heights;  // empty: every shown day 24 half-rows high
  size_t shownDays;
};

// GoogleTest finds this by the type's namespace and prints the case by name instead of dumping its
// bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class ChartScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScale, fitsTheDaysAndTheAmountsIntoTheHatch) {
  const ScaleCase& c = GetParam();
  const ChartLayout layout = game::layOutChart(historyOf(c.profits, c.olderDays), c.toCome);
  EXPECT_EQ(layout.firstDay, c.firstDay);
  EXPECT_EQ(layout.slots, c.slots);
  EXPECT_EQ(layout.slotWidth, c.slotWidth);
  // One column of each slot is the gap to the next bar, except in one-column slots, where the bars
  // touch.
  EXPECT_EQ(layout.barWidth, c.slotWidth > 1 ? c.slotWidth - 1 : 1);
  EXPECT_EQ(layout.leftColumn, c.leftColumn);
  EXPECT_EQ(layout.rowsAbove, c.rowsAbove);
  if (c.heights.empty()) {
    EXPECT_EQ(layout.heights, std::vector<int>(c.shownDays, 24));
  } else {
    EXPECT_EQ(layout.heights, c.heights);
  }
  // Never wider than the hatch.
  EXPECT_LE(layout.leftColumn + layout.slots * layout.slotWidth, game::kHatchWidth);
}

// The hatch is 12 rows, or 24 half-rows, shared between profit and loss by their largest amounts:
// 3 against -1 gives 18 and 6 half-rows, so 9 rows lie above the line. A cent beside $100 would
// round to nothing but still gets one half-row. The slots are centred in 34 columns: 20 of width 1
// leave 7 on the left.
INSTANTIATE_TEST_SUITE_P(
    , ChartScale,
    ::testing::Values(
        ScaleCase{"onlyDayOfAOneDayPlay", {1.70}, 0, 0, 1, 1, 4, 15, 12, {24}, 1},
        ScaleCase{"firstOfTwenty", {1.70}, 0, 19, 1, 20, 1, 7, 12, {24}, 1},
        ScaleCase{"profitThreeTimesTheLoss", {3, -1}, 0, 18, 1, 20, 1, 7, 9, {18, -6}, 2},
        ScaleCase{"centBesideAHundredStillShows", {100, 0.01}, 0, 8, 1, 10, 3, 2, 12, {24, 1}, 2},
        ScaleCase{"lossEveryDay", {-0.02, -0.04, -0.02}, 0, 2, 1, 5, 4, 7, 0, {-12, -24, -12}, 3},
        ScaleCase{"bust", {-1}, 0, 19, 1, 20, 1, 7, 0, {-24}, 1},
        ScaleCase{"millions", {5000000, -2500000}, 0, 0, 1, 2, 4, 13, 8, {16, -8}, 2},
        ScaleCase{"neitherProfitNorLoss", {0, 0}, 0, 30, 1, 32, 1, 1, 12, {0, 0}, 2},
        ScaleCase{"wholeHatchOfDays", {}, 32, 0, 1, 32, 1, 1, 12, {}, 32},
        ScaleCase{"oneDayMoreThanFits", {1}, 0, 32, 1, 32, 1, 1, 12, {24}, 1},
        ScaleCase{"scrolledWithDaysToCome", {}, 40, 960, 17, 32, 1, 1, 12, {}, 24},
        ScaleCase{"scrolledToTheEnd", {}, 995, 5, 969, 32, 1, 1, 12, {}, 27},
        ScaleCase{"endlessPlay", {}, 40, kEndless, 17, 32, 1, 1, 12, {}, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- how many days are still to come ----

struct ToCome {
  float daysLeft;
  double toCome;
};

class DaysToCome : public ::testing::TestWithParam<ToCome> {};

TEST_P(DaysToCome, countsTheDaysThePromptStillLetsStart) {
  EXPECT_EQ(game::daysToCome(GetParam().daysLeft), GetParam().toCome);
}

// A started fraction counts as a day: 2.5 goes to 1.5, 0.5 and -0.5, which is three days. At
// FLT_MAX taking a day away changes nothing, so the play is endless, and NaN counts as endless
// too.
INSTANTIATE_TEST_SUITE_P(
    , DaysToCome,
    ::testing::Values(ToCome{5, 5}, ToCome{1, 1}, ToCome{2.5f, 3}, ToCome{0, 0}, ToCome{-1, 0},
                      ToCome{16777216, 16777216}, ToCome{FLT_MAX, kEndless},
                      ToCome{std::numeric_limits<float>::infinity(), kEndless}, ToCome{-1e30f, 0},
                      ToCome{-std::numeric_limits<float>::infinity(), 0},
                      ToCome{std::numeric_limits<float>::quiet_NaN(), kEndless}),
    testing_support::namedBy([](const ToCome& c) {
      // Test names must be unique and hold only letters, digits and underscores, so NaN and the
      // two infinities are named before numberName sees a value.
      if (std::isnan(c.daysLeft)) return std::string("notANumber");
      if (std::isinf(c.daysLeft) && c.daysLeft < 0) return std::string("minusInfinite");
      return std::isinf(c.daysLeft) ? std::string("infinite")
                                    : "left" + testing_support::numberName(c.daysLeft);
    }));

// ---- the figures line ----

struct FiguresCase {
  const char* name;
  double best;
  double cups;
  double cash;
  // A blank after a figure proves that it ends there; Cash has none because it closes the line.
  std::vector<std::string> shows;
};

void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }

class ChartFigures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(ChartFigures, fillTheHatchsWidthShortenedOnlyAsFarAsNeeded) {
  const FiguresCase& c = GetParam();
  PlayHistory history;
  // One recorded day sets both figures, so its profit is the best even when it is a loss.
  history.recordDay(dollars(c.best), static_cast<float>(c.cups));
  const std::string line = visible(game::chartFigures(history, dollars(c.cash)).text);
  EXPECT_EQ(line.size(), static_cast<size_t>(game::kHatchWidth)) << line;
  for (const std::string& figure : c.shows)
    EXPECT_NE(line.find(figure), std::string::npos) << "\"" << figure << "\" in \"" << line << "\"";
}

// In the second case the full figures take 11, 10 and 12 characters plus two blanks, 35 in all and
// one too many for 34; Cash $192 brings that to 32.
INSTANTIATE_TEST_SUITE_P(
    , ChartFigures,
    ::testing::Values(
        FiguresCase{"fitAsTheyAre", 1.70, 22, 2.70, {"Best $1.70 ", "Cups 22 ", "Cash $2.70"}},
        FiguresCase{"cashLosesItsCentsFirst",
                    23.90,
                    3410,
                    191.60,
                    {"Best $23.90 ", "Cups 3,410 ", "Cash $192"}},
        FiguresCase{"millions",
                    1234567.89,
                    9876543,
                    12345678.90,
                    {"Best $1.23M ", "Cups 9.88M ", "Cash $12.3M"}},
        FiguresCase{"bust", -0.02, 0, 0.01, {"Best -$0.02 ", "Cups 0 ", "Cash $0.01"}},
        FiguresCase{"largestAmount",
                    922337203685477.0,
                    1e12,
                    922337203685477.0,
                    {"Best $922T ", "Cups 1.00T ", "Cash $922.3T"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- every row of the picture, for every play length ----

struct PlayLength {
  const char* name;
  float daysLeft;
  int64_t daysPlayed;
};

class ChartRowsFit : public ::testing::TestWithParam<PlayLength> {};

TEST_P(ChartRowsFit, stayInsideTheHatchWhateverTheAmounts) {
  const PlayLength& c = GetParam();
  for (const double profit : {0.01, -0.02, 12345678.0, -9999999.0}) {
    game::PlayState state;
    state.daysLeft = c.daysLeft;
    // Every third day, beginning with the second, has the opposite sign, so longer plays draw bars
    // on both sides of the line.
    for (int64_t d = 0; d < c.daysPlayed; ++d)
      state.history.recordDay(dollars(d % 3 == 1 ? -profit : profit), 10000);
    state.cash = dollars(std::fabs(profit) * 3);
    for (const bool trimmed : {false, true}) {
      const std::vector<game::ChartText> rows = game::chartRows(state, trimmed);
      // Stops the test on a wrong count, before rows[0] is read below.
      ASSERT_EQ(rows.size(), 16u);
      for (size_t r = 0; r < rows.size(); ++r) {
        const std::string shown = visible(rows[r].text);
        SCOPED_TRACE("profit " + std::to_string(profit) + " row " + std::to_string(r + 5));
        EXPECT_GE(rows[r].column, game::kHatchColumn);
        EXPECT_LE(rows[r].column + static_cast<int>(shown.size()),
                  game::kHatchColumn + game::kHatchWidth);
        // Trimmed rows may be shorter than the hatch, so only untrimmed ones must fill it exactly.
        if (!trimmed) {
          EXPECT_EQ(shown.size(), static_cast<size_t>(game::kHatchWidth));
        }
      }
      // Searches the raw text, so no markup may come between DAY and its number.
      EXPECT_NE(rows[0].text.find("DAY " + std::to_string(c.daysPlayed)), std::string::npos);
    }
  }
}

// Most names give days left plus days played: 32 just fills the slots and 33 is the first length
// that has to scroll.
INSTANTIATE_TEST_SUITE_P(
    , ChartRowsFit,
    ::testing::Values(PlayLength{"oneDay", 0, 1}, PlayLength{"twoDays", 1, 1},
                      PlayLength{"eightDays", 3, 5}, PlayLength{"sixteenDays", 8, 8},
                      PlayLength{"twentyDays", 1, 19}, PlayLength{"thirtyTwoDays", 0, 32},
                      PlayLength{"thirtyThreeDays", 20, 13}, PlayLength{"thousandDays", 400, 600},
                      PlayLength{"largestCount", FLT_MAX, 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
