/*
 * Checks the rules of a day's play: the weather forecast, the cups and price a player may enter,
 * rain, demand and sales, the day's settlement and the rise in the cost per cup. Each
 * parameterized suite feeds a table of cases to one rule and builds the case names from their
 * values. Rules that draw get a FakeRandom holding the scripted draws, and taken() is compared
 * with the expected number, since a draw too many or too few would shift what later rules receive.
 * Money is compared as whole counts of 1/10000 dollar, while factors, cups and temperatures are
 * compared as exact singles.
 */
#include "game/economy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "fake_random.h"
#include "support/case_names.h"

namespace {

using game::Money;
using testing_support::drawOf;
using testing_support::FakeRandom;

// Money in hundredths of a dollar.
Money cents(int64_t hundredths) { return Money::fromCount(hundredths * 100); }

struct ForecastCase {
  float rainRnd;
  float temperatureRnd;
  float rainChance;
  float temperature;
};

class ForecastWeather : public ::testing::TestWithParam<ForecastCase> {};

// The order of the draws matters. With drawOf(69, 100) = 0.685 first and drawOf(35, 35), about
// 0.986, second, the rain draw is 69; swapped, it would be 99 and the chance would drop to 0.
TEST_P(ForecastWeather, drawsRainChanceThenTemperature) {
  FakeRandom random{GetParam().rainRnd, GetParam().temperatureRnd};
  const game::Forecast forecast = game::forecastWeather(random);
  EXPECT_EQ(forecast.rainChance, GetParam().rainChance);
  EXPECT_EQ(forecast.temperature, GetParam().temperature);
  EXPECT_EQ(random.taken(), 2);
}

// A rain draw of 70 or more means a chance of 0, so 69 is the highest chance. The temperature is
// 70 plus a draw of 1 to 35, which gives 71 to 105. 0.99999994f is the largest single below 1 and
// must still give draw 35, not 36.
INSTANTIATE_TEST_SUITE_P(Cases, ForecastWeather,
                         ::testing::Values(ForecastCase{0.0f, 0.0f, 1, 71},
                                           ForecastCase{drawOf(69, 100), drawOf(35, 35), 69, 105},
                                           ForecastCase{drawOf(70, 100), drawOf(10, 35), 0, 80},
                                           ForecastCase{drawOf(100, 100), drawOf(25, 35), 0, 95},
                                           ForecastCase{0.99999994f, 0.99999994f, 0, 105},
                                           ForecastCase{drawOf(30, 100), drawOf(19, 35), 30, 89}),
                         testing_support::namedBy([](const ForecastCase& c) {
                           return std::string("rain") + testing_support::numberName(c.rainChance) +
                                  "_temp" + testing_support::numberName(c.temperature);
                         }));

// Both amounts are counts of 1/10000 dollar: 10000 and 200 are $1.00 and $0.02, which buys 50
// cups.
struct MaxCupsCase {
  int64_t cashCount;
  int64_t costCount;
  float maxCups;
};

class MaxCupsFor : public ::testing::TestWithParam<MaxCupsCase> {};

TEST_P(MaxCupsFor, isTheWholeQuotientOfTheInexactAmountsAtMostTenThousand) {
  EXPECT_EQ(game::maxCupsFor(Money::fromCount(GetParam().cashCount),
                             Money::fromCount(GetParam().costCount)),
            GetParam().maxCups);
}

// Integer division would give 13 for 6500 / 500. The expected 12 comes from dividing the amounts
// as binary fractions, where 0.65 / 0.05 falls just short of 13 before the fraction is cut off. In
// the same way 14000 / 1300, about 10.8, gives 10 and 100 / 200 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, MaxCupsFor,
                         ::testing::Values(MaxCupsCase{10000, 200, 50},  // start of a play
                                           MaxCupsCase{6500, 500, 12},   // 0.65 / 0.05, not 13
                                           MaxCupsCase{100000000, 200, 10000},  // 500000 capped
                                           MaxCupsCase{1300, 1300, 1}, MaxCupsCase{100, 200, 0},
                                           MaxCupsCase{14000, 1300, 10}),
                         testing_support::namedBy([](const MaxCupsCase& c) {
                           return std::string("cash") + testing_support::numberName(c.cashCount) +
                                  "_cost" + testing_support::numberName(c.costCount);
                         }));

struct CupsCase {
  long double entered;
  bool accepted;
};

class AcceptCups : public ::testing::TestWithParam<CupsCase> {};

// The second argument, 50, is the maximum that the cases are built around. An accepted entry comes
// back as a single with its fraction kept, so 2.5 stays 2.5.
TEST_P(AcceptCups, takesAnyAmountFromNoneToTheMaximum) {
  const auto cups = game::acceptCups(GetParam().entered, 50);
  // Asserting here ends the test on a wrong answer; the check below is then skipped for entries
  // that were rightly refused.
  ASSERT_EQ(cups.has_value(), GetParam().accepted);
  if (cups) {
    EXPECT_EQ(*cups, static_cast<float>(GetParam().entered));
  }
}

// Both ends, 0 and 50, are accepted. 50.5 and -0.5 show that the entry itself is compared: cutting
// off the fraction first would turn them into 50 and 0 and let them in.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptCups,
                         ::testing::Values(CupsCase{12, true}, CupsCase{0, true},
                                           CupsCase{50, true}, CupsCase{2.5L, true},
                                           CupsCase{50.5L, false}, CupsCase{51, false},
                                           CupsCase{-1, false}, CupsCase{-0.5L, false}),
                         testing_support::namedBy([](const CupsCase& c) {
                           return testing_support::numberName(c.entered);
                         }));

struct PriceCase {
  long double entered;
  bool accepted;
  // Count of 1/10000 dollar, compared for accepted prices; refused ones carry a 0 that is not
  // looked at.
  int64_t count;
};

class AcceptPrice : public ::testing::TestWithParam<PriceCase> {};

// The entry passes through a single before it becomes money, and the count must be the nearest
// one. 0.13 is held as about 0.129999995, which times 10000 lies just under 1300 and would become
// 1299 if it were cut off.
TEST_P(AcceptPrice, takesTheSingleAsMoneyFromNothingToOneHundred) {
  const auto price = game::acceptPrice(GetParam().entered);
  ASSERT_EQ(price.has_value(), GetParam().accepted);
  if (price) {
    EXPECT_EQ(price->count(), GetParam().count);
  }
}

// 100 and 0 are the accepted ends, and one cent beyond either is refused. 1e30 dollars would be
// 1e34 counts, far more than an int64_t holds, so it has to be refused rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptPrice,
    ::testing::Values(PriceCase{0.15L, true, 1500}, PriceCase{100, true, 1000000},
                      PriceCase{100.01L, false, 0}, PriceCase{-0.01L, false, 0},
                      PriceCase{-1, false, 0}, PriceCase{0, true, 0}, PriceCase{0.1L, true, 1000},
                      PriceCase{0.13L, true, 1300}, PriceCase{1e30L, false, 0}),
    testing_support::namedBy([](const PriceCase& c) {
      return testing_support::numberName(c.entered);
    }));

TEST(RollRain, dryForecastDrawsNothing) {
  // With no script, a draw would also report a failure from next(), besides changing taken().
  FakeRandom random;
  EXPECT_FALSE(game::rollRain(0, random));
  EXPECT_EQ(random.taken(), 0);
}

TEST(RollRain, rainsWhenTheDrawIsAtMostTheChance) {
  // The four calls below take these values in order. Draws 30 and 31 sit on either side of a
  // chance of 30, draw 1 is the lowest there is, and draw 70 must miss even the highest forecast
  // chance, 69.
  FakeRandom random{drawOf(30, 100), drawOf(31, 100), drawOf(1, 100), drawOf(70, 100)};
  EXPECT_TRUE(game::rollRain(30, random));
  EXPECT_FALSE(game::rollRain(30, random));
  EXPECT_TRUE(game::rollRain(1, random));
  EXPECT_FALSE(game::rollRain(69, random));
  EXPECT_EQ(random.taken(), 4);
}

struct TableCase {
  int64_t priceCents;
  int64_t costCents;
  // One factor for each temperature band, in the order of the numbers demandBand returns.
  std::array<float, 4> factors;
};

class DemandTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(DemandTable, lastMatchingRowWins) {
  EXPECT_EQ(game::demandFactors(cents(GetParam().priceCents), cents(GetParam().costCents)),
            GetParam().factors);
}

// The rows are compared with exact equality, so their entries must be these singles; a value
// computed another way could differ in the last bit.
constexpr std::array<float, 4> kRow1{0.8f, 0.9f, 1.0f, 1.0f};
constexpr std::array<float, 4> kRow2{0.7f, 0.8f, 0.9f, 1.0f};
constexpr std::array<float, 4> kRow3{0.6f, 0.7f, 0.8f, 0.9f};
constexpr std::array<float, 4> kRow4{0.5f, 0.6f, 0.7f, 0.8f};
constexpr std::array<float, 4> kRow5{0.4f, 0.5f, 0.6f, 0.7f};
constexpr std::array<float, 4> kRow6{0.3f, 0.4f, 0.5f, 0.6f};
// Above 50 cents there is no demand in any band, and computeSales leaves these zeros without a
// bonus.
constexpr std::array<float, 4> kRow7{0.0f, 0.0f, 0.0f, 0.0f};

// At a cost of 2 cents the cases step across each limit: row 1 up to the cost, then rows 2 to 6 up
// to 12, 18, 23, 30 and 50 cents. Row 2 needs a price above the cost, which is why 2 against 2
// still gives row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemandTable,
    ::testing::Values(TableCase{1, 2, kRow1}, TableCase{2, 2, kRow1}, TableCase{3, 2, kRow2},
                      TableCase{12, 2, kRow2}, TableCase{13, 2, kRow3}, TableCase{18, 2, kRow3},
                      TableCase{19, 2, kRow4}, TableCase{23, 2, kRow4}, TableCase{24, 2, kRow5},
                      TableCase{30, 2, kRow5}, TableCase{31, 2, kRow6}, TableCase{50, 2, kRow6},
                      TableCase{51, 2, kRow7}, TableCase{10000, 2, kRow7},
                      TableCase{12, 13, kRow1},   // below the cost: row 2 cannot hold
                      TableCase{13, 13, kRow3}),  // rows 1 and 3 hold, row 3 wins
    [](const auto& info) {
      return "price" + std::to_string(info.param.priceCents) + "cost" +
             std::to_string(info.param.costCents);
    });

// 1201 counts are 12.01 cents, which cents() cannot express. The price must not be rounded to
// whole cents before it is compared, or this would still be row 2.
TEST(DemandTable, oneHundredthOfACentAboveALimitIsTheNextRow) {
  EXPECT_EQ(game::demandFactors(Money::fromCount(1201), cents(2)), kRow3);
  EXPECT_EQ(game::demandFactors(Money::fromCount(5001), cents(2)), kRow7);
}

struct BandCase {
  float temperature;
  int band;
};

class DemandBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(DemandBand, isChosenByTemperature) {
  EXPECT_EQ(game::demandBand(GetParam().temperature), GetParam().band);
}

// Each pair of neighbours straddles an edge: bands 1, 2 and 3 begin at 80, 90 and 96 degrees.
INSTANTIATE_TEST_SUITE_P(Cases, DemandBand,
                         ::testing::Values(BandCase{71, 0}, BandCase{79, 0}, BandCase{80, 1},
                                           BandCase{89, 1}, BandCase{90, 2}, BandCase{95, 2},
                                           BandCase{96, 3}, BandCase{105, 3}),
                         testing_support::namedBy([](const BandCase& c) {
                           return testing_support::numberName(c.temperature);
                         }));

struct SalesCase {
  float cupsMade;
  int64_t priceCents;
  int64_t costCents;
  float temperature;
  // A draw of 1 to 10, added to the demand factor as that many hundredths.
  int bonusDraw;
  float cupsSold;
};

class ComputeSales : public ::testing::TestWithParam<SalesCase> {};

// In the first case a price of 10 against a cost of 2 picks row 2, and 85 degrees picks band 1, so
// the factor is 0.8. Draw 1 raises it to 0.81, and 100 cups give 81 sold.
TEST_P(ComputeSales, sellsTheSingleFactorsShareOfTheCups) {
  const SalesCase& c = GetParam();
  FakeRandom random;
  random.pushDraw(c.bonusDraw, 10);
  const game::Sales sales = game::computeSales(c.cupsMade, cents(c.priceCents), cents(c.costCents),
                                               c.temperature, random);
  EXPECT_EQ(sales.cupsSold, c.cupsSold);
  // The bonus is drawn even when no cups were made or the price rules out any sale.
  EXPECT_EQ(random.taken(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeSales,
    ::testing::Values(SalesCase{100, 10, 2, 85, 1, 81},     // 0.8 + 0.01 lies above 0.81
                      SalesCase{100, 15, 2, 92, 1, 81},     // row 3, band 3
                      SalesCase{100, 15, 2, 85, 1, 70},     // 0.7 + 0.01 lies below 0.71
                      SalesCase{100, 10, 2, 75, 10, 79},    // 0.7 + 0.10 lies below 0.8
                      SalesCase{1000, 10, 2, 85, 10, 899},  // 0.8 + 0.10 lies below 0.9
                      SalesCase{100, 10, 2, 85, 10, 89},
                      SalesCase{100, 60, 2, 85, 10, 0},    // no demand above 0.50
                      SalesCase{100, 2, 2, 100, 10, 100},  // 1.0 plus a bonus stays 1.0
                      SalesCase{100, 2, 2, 75, 1, 81},     // price equal to cost: row 1
                      SalesCase{0, 10, 2, 85, 5, 0}, SalesCase{2.5f, 2, 2, 75, 10, 2}),
    testing_support::namedBy([](const SalesCase& c) {
      // GoogleTest needs distinct names within a suite, and two cases differ in nothing but the
      // bonus draw.
      return std::string("cups") + testing_support::numberName(c.cupsMade) + "_price" +
             testing_support::numberName(c.priceCents) + "_cost" +
             testing_support::numberName(c.costCents) + "_temp" +
             testing_support::numberName(c.temperature) + "_bonus" +
             testing_support::numberName(c.bonusDraw);
    }));

TEST(ComputeSales, bonusIsDrawnAndAddedToEveryFactorCappedAtOne) {
  FakeRandom random{drawOf(1, 10)};
  const game::Sales sales = game::computeSales(100, cents(10), cents(2), 85, random);
  EXPECT_EQ(sales.demandBonus, 0.01f);
  // The sums are written out instead of 0.71f and the like because the comparison is exact and a
  // rounded sum can differ from the literal. The last factor is already 1 and stays there.
  const std::array<float, 4> expected{0.7f + 0.01f, 0.8f + 0.01f, 0.9f + 0.01f, 1.0f};
  EXPECT_EQ(sales.demandFactor, expected);
}

TEST(ComputeSales, bonusOfTenHundredthsIsTheSingleTenTimesOneHundredth) {
  FakeRandom random{drawOf(10, 10)};
  const game::Sales sales = game::computeSales(100, cents(10), cents(2), 85, random);
  // 10 x 0.01f lies halfway between two singles and goes to the even one, below 0.1f; the sum
  // with 0.8f is a tie again and goes down to 0.9f, which lies below 0.9.
  EXPECT_LT(sales.demandBonus, 0.1f);
  // The product is exact in long double, so it is rounded to a single just once, by the cast.
  EXPECT_EQ(sales.demandBonus, static_cast<float>(10.0L * 0.01f));
  EXPECT_EQ(sales.demandFactor[1], 0.9f);
  EXPECT_LT(sales.demandFactor[0], 0.8f);  // 0.7 + 0.10 falls just short of 0.8
}

// The draw is taken before or regardless of the price test, so the sequence of random numbers does
// not depend on the price.
TEST(ComputeSales, priceAboveFiftyCentsDrawsTheBonusButGetsNone) {
  FakeRandom random{drawOf(7, 10)};
  const game::Sales sales = game::computeSales(100, cents(60), cents(2), 75, random);
  EXPECT_EQ(sales.demandBonus, 0.0f);
  EXPECT_EQ(sales.demandFactor, kRow7);
  EXPECT_EQ(random.taken(), 1);
}

struct SettleCase {
  float cupsMade;
  float cupsSold;
  int64_t priceCents;
  int64_t costCents;
  bool rainedOut;
  // Cash before the day, in counts of 1/10000 dollar, unlike the price and cost above, which are
  // in cents.
  int64_t cashCount;
  int64_t expenses, income, profit, cash;  // counts of 1/10000
};

class SettleDay : public ::testing::TestWithParam<SettleCase> {};

// First case: 100 cups at $0.02 cost 20000 counts, 81 sold at $0.10 bring 81000, the profit is
// 61000, and the cash goes from 10000 to 71000.
TEST_P(SettleDay, paysForEveryCupMadeAndEarnsForEveryCupSold) {
  const SettleCase& c = GetParam();
  const game::Settlement day =
      game::settleDay(c.cupsMade, c.cupsSold, cents(c.priceCents), cents(c.costCents), c.rainedOut,
                      Money::fromCount(c.cashCount));
  EXPECT_EQ(day.expenses.count(), c.expenses);
  EXPECT_EQ(day.income.count(), c.income);
  EXPECT_EQ(day.profit.count(), c.profit);
  EXPECT_EQ(day.cash.count(), c.cash);
}

// Rain wipes out the income even though 81 cups are passed as sold, but the expenses remain. Half
// a cup is paid for too: 2.5 cups at 2 cents cost 500 counts. The last case spends the whole cash
// and ends with just the income.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettleDay,
    ::testing::Values(SettleCase{100, 81, 10, 2, false, 10000, 20000, 81000, 61000, 71000},
                      SettleCase{100, 0, 60, 2, false, 30000, 20000, 0, -20000, 10000},
                      SettleCase{100, 81, 10, 2, true, 30000, 20000, 0, -20000, 10000},
                      SettleCase{0, 0, 10, 2, false, 10000, 0, 0, 0, 10000},
                      SettleCase{2.5f, 2, 15, 2, false, 10000, 500, 3000, 2500, 12500},
                      SettleCase{10000, 7000, 50, 13, false, 13000000, 13000000, 35000000, 22000000,
                                 35000000}),
    testing_support::namedBy([](const SettleCase& c) {
      return std::string("cups") + testing_support::numberName(c.cupsMade) + "_sold" +
             testing_support::numberName(c.cupsSold) + "_price" +
             testing_support::numberName(c.priceCents) + (c.rainedOut ? "_rainedOut" : "");
    }));

struct RiseCase {
  int64_t costCents;
  int draw;
  game::CostRise event;
  int64_t newCostCents;
};

class CostRiseEvent : public ::testing::TestWithParam<RiseCase> {};

// Draws 1 to 10 add one cent, 11 to 20 two cents and 21 to 25 one cent under a separate event;
// from 26 on the cost stays.
TEST_P(CostRiseEvent, followsTheRiseTable) {
  FakeRandom random;
  random.pushDraw(GetParam().draw, 100);
  const game::CostRiseResult rise = game::costRiseEvent(cents(GetParam().costCents), random);
  EXPECT_EQ(rise.event, GetParam().event);
  EXPECT_EQ(rise.costPerCup, cents(GetParam().newCostCents));
  EXPECT_EQ(random.taken(), 1);
}

using game::CostRise;
// A cost of 11 may still jump to 13, as the limit of twelve is tested before the rise and does not
// cap its result.
INSTANTIATE_TEST_SUITE_P(Cases, CostRiseEvent,
                         ::testing::Values(RiseCase{2, 1, CostRise::kCent, 3},
                                           RiseCase{2, 10, CostRise::kCent, 3},
                                           RiseCase{2, 11, CostRise::kTwoCents, 4},
                                           RiseCase{2, 20, CostRise::kTwoCents, 4},
                                           RiseCase{2, 21, CostRise::kAnotherCent, 3},
                                           RiseCase{2, 25, CostRise::kAnotherCent, 3},
                                           RiseCase{2, 26, CostRise::kNone, 2},
                                           RiseCase{2, 100, CostRise::kNone, 2},
                                           RiseCase{11, 15, CostRise::kTwoCents, 13},
                                           RiseCase{11, 5, CostRise::kCent, 12}),
                         testing_support::namedBy([](const RiseCase& c) {
                           return std::string("cost") + testing_support::numberName(c.costCents) +
                                  "_draw" + testing_support::numberName(c.draw);
                         }));

TEST(CostRiseEvent, stopsAtTwelveCentsWithoutADraw) {
  for (int64_t cost : {12, 13}) {
    // A fresh generator for each cost keeps taken() from adding up over the loop, and its empty
    // script makes any draw a failure.
    FakeRandom random;
    const game::CostRiseResult rise = game::costRiseEvent(cents(cost), random);
    EXPECT_EQ(rise.event, CostRise::kNone);
    EXPECT_EQ(rise.costPerCup, cents(cost));
    EXPECT_EQ(random.taken(), 0);
  }
}

}  // namespace
