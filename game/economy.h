#pragma once

// The rules of one business day of the drink stand, as pure functions of the play's state, the
// day's figures and the shared random generator. Quantities are singles, intermediate results
// extended precision, money a count of 1/10000 rounded once when a result is stored.

#include <array>
#include <optional>

#include "game/money.h"
#include "game/play_history.h"
#include "game/random.h"

namespace game {

inline constexpr Money kStartingCash = Money::fromCount(10000);    // 1.00
inline constexpr Money kStartingCost = Money::fromCount(200);      // 0.02
inline constexpr Money kHighestPrice = Money::fromCount(1000000);  // 100.00
inline constexpr Money kCostRiseLimit = Money::fromCount(1200);    // 0.12
inline constexpr float kMostCupsPerDay = 10000;

// Lives for one play; only the final cash survives it, as the score.
struct PlayState {
  Money cash = kStartingCash;
  Money costPerCup = kStartingCost;
  float daysLeft = 0;
  PlayHistory history;
};

struct Forecast {
  float rainChance = 0;   // 0..69
  float temperature = 0;  // 71..105
};

// Two draws: the rain forecast, then the temperature.
Forecast forecastWeather(Random& random);

// The cups today's cash pays for, at most kMostCupsPerDay.
float maxCupsFor(Money cash, Money costPerCup);

// The cups as made, or nothing when the answer is refused.
std::optional<float> acceptCups(long double entered, float maxCups);
// The price as money, or nothing when the answer is refused.
std::optional<Money> acceptPrice(long double entered);

// No draw on a dry forecast.
bool rollRain(float rainChance, Random& random);

// The demand table: each row whose price condition holds writes all four factors.
std::array<float, 4> demandFactors(Money pricePerCup, Money costPerCup);
// 0..3 for the temperature bands 70-79, 80-89, 90-95, 96 and above.
int demandBand(float temperature);

struct Sales {
  std::array<float, 4> demandFactor{};
  float demandBonus = 0;
  float cupsSold = 0;
};

// One draw, the demand bonus, on every day.
Sales computeSales(float cupsMade, Money pricePerCup, Money costPerCup, float temperature,
                   Random& random);

struct Settlement {
  float cupsSold = 0;  // none on a rained-out day
  Money expenses;
  Money income;
  Money profit;
  Money cash;
};

// Cups made are paid for whether they sell or not; a rained-out day sells nothing.
Settlement settleDay(float cupsMade, float cupsSold, Money pricePerCup, Money costPerCup,
                     bool rainedOut, Money cash);

// The three rises of the table, each with its own screen: draws 1..10, 11..20 and 21..25.
enum class CostRise { kNone, kCent, kTwoCents, kAnotherCent };

struct CostRiseResult {
  CostRise event = CostRise::kNone;
  Money costPerCup;
};

// One draw while the cost is below kCostRiseLimit; none from there on.
CostRiseResult costRiseEvent(Money costPerCup, Random& random);

}  // namespace game
