/*
 * Works out one business day of the drink stand, from the forecast through the checked answers and
 * the sales to the new cash. The functions keep no state of their own: what one finds reaches the
 * next through arguments and results. They share only the random generator, so an added, dropped
 * or reordered draw changes what later draws return.
 */
#include "game/economy.h"

#include <cmath>

namespace game {

namespace {

constexpr Money kCent = Money::fromCount(100);

// floor(RND x n + 1): a whole number 1..n with equal chances. The product of a single and a
// small whole number is exact in extended precision.
float draw(Random& random, int n) {
  return static_cast<float>(
      std::floor(static_cast<long double>(random.next()) * static_cast<long double>(n) + 1.0L));
}

constexpr Money price(int64_t hundredths) { return Money::fromCount(hundredths * 100); }

}  // namespace

Forecast forecastWeather(Random& random) {
  Forecast forecast;
  float r = draw(random, 100);
  // Draws 1..69 stand as the percentage; 70..100, 31 draws in 100, give a dry forecast.
  forecast.rainChance = r < 70 ? r : 0;
  forecast.temperature = static_cast<float>(static_cast<long double>(draw(random, 35)) + 70.0L);
  return forecast;
}

// costPerCup is the divisor and must not be zero.
float maxCupsFor(Money cash, Money costPerCup) {
  // Both amounts become inexact binary numbers first, so a decimal whole quotient such as
  // 0.65 / 0.05 may come out just below 13 and round down to 12.
  float cups = static_cast<float>(std::floor(cash.toNumber() / costPerCup.toNumber()));
  return cups > kMostCupsPerDay ? kMostCupsPerDay : cups;
}

std::optional<float> acceptCups(long double entered, float maxCups) {
  float cups = static_cast<float>(entered);
  if (cups > maxCups || cups < 0) return std::nullopt;
  return cups;
}

std::optional<Money> acceptPrice(long double entered) {
  // Stored as a single first: 0.15 typed is 0.1500000059604645, which still rounds to 1500.
  Money amount = Money::fromNumber(static_cast<float>(entered));
  if (amount < Money() || amount > kHighestPrice) return std::nullopt;
  return amount;
}

bool rollRain(float rainChance, Random& random) {
  if (rainChance == 0) return false;
  return draw(random, 100) <= rainChance;
}

std::array<float, 4> demandFactors(Money p, Money costPerCup) {
  std::array<float, 4> factor{};
  // Rows run in order and a later match overwrites an earlier one. At a cost of 0.13, a price of
  // 0.13 fits this row and then the one above 0.12, which wins.
  if (p <= costPerCup) factor = {0.8f, 0.9f, 1.0f, 1.0f};
  if (costPerCup < p && p <= price(12)) factor = {0.7f, 0.8f, 0.9f, 1.0f};
  if (price(12) < p && p <= price(18)) factor = {0.6f, 0.7f, 0.8f, 0.9f};
  if (price(18) < p && p <= price(23)) factor = {0.5f, 0.6f, 0.7f, 0.8f};
  if (price(23) < p && p <= price(30)) factor = {0.4f, 0.5f, 0.6f, 0.7f};
  if (price(30) < p && p <= price(50)) factor = {0.3f, 0.4f, 0.5f, 0.6f};
  if (p > price(50)) factor = {0.0f, 0.0f, 0.0f, 0.0f};
  return factor;
}

int demandBand(float temperature) {
  // The forecast never gives less than 71, so everything below 80 is the first band.
  if (temperature < 80) return 0;
  if (temperature < 90) return 1;
  if (temperature < 96) return 2;
  return 3;
}

Sales computeSales(float cupsMade, Money pricePerCup, Money costPerCup, float temperature,
                   Random& random) {
  Sales sales;
  sales.demandFactor = demandFactors(pricePerCup, costPerCup);
  float b = draw(random, 10);
  sales.demandBonus = static_cast<float>(static_cast<long double>(b) * 0.01f);
  // The bonus would otherwise lift the table's zeros and sell cups above 0.50. The draw is already
  // made, so the price does not shift later draws.
  if (pricePerCup > price(50)) sales.demandBonus = 0;
  for (float& factor : sales.demandFactor) {
    factor = static_cast<float>(static_cast<long double>(factor) + sales.demandBonus);
    // Without the cap, 1.0 plus a bonus would sell more cups than were made.
    if (factor > 1.0f) factor = 1.0f;
  }
  const float factor = sales.demandFactor[static_cast<size_t>(demandBand(temperature))];
  // 100 cups at 85 degrees, price 0.10, cost 0.02: factor 0.8, a draw of 5 makes it 0.85, and 85
  // cups sell.
  sales.cupsSold = static_cast<float>(
      std::floor(static_cast<long double>(cupsMade) * static_cast<long double>(factor)));
  return sales;
}

Settlement settleDay(float cupsMade, float cupsSold, Money pricePerCup, Money costPerCup,
                     bool rainedOut, Money cash) {
  Settlement day;
  day.cupsSold = rainedOut ? 0 : cupsSold;
  // 100 cups made at 0.02 and 85 sold at 0.10 give expenses 2.00, income 8.50 and profit 6.50;
  // rained out, the profit is -2.00.
  day.expenses = Money::fromNumber(static_cast<long double>(cupsMade) * costPerCup.toNumber());
  day.income = Money::fromNumber(static_cast<long double>(day.cupsSold) * pricePerCup.toNumber());
  day.profit = day.income - day.expenses;
  day.cash = cash + day.profit;
  return day;
}

CostRiseResult costRiseEvent(Money costPerCup, Random& random) {
  CostRiseResult result{CostRise::kNone, costPerCup};
  if (costPerCup >= kCostRiseLimit) return result;
  float d = draw(random, 100);
  if (d <= 10) {
    result = {CostRise::kCent, costPerCup + kCent};
  } else if (d <= 20) {
    // This can step over the limit: 0.11 becomes 0.13, and later calls then return before drawing.
    result = {CostRise::kTwoCents, costPerCup + kCent + kCent};
  } else if (d <= 25) {
    result = {CostRise::kAnotherCent, costPerCup + kCent};
  }
  return result;
}

}  // namespace game
