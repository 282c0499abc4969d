#pragma once

// What the stand's hatch shows of the play so far: kept in the play's state, for one play.

#include <cstdint>
#include <vector>

#include "game/money.h"

namespace game {

// The hatch shows at most this many days side by side.
inline constexpr int kChartSlots = 32;

struct PlayHistory {
  int64_t daysPlayed = 0;
  // The profit of each of the last kChartSlots days, oldest first; older days are only in
  // the totals below, so a long play costs no more memory than a short one.
  std::vector<Money> recentProfits;
  Money bestProfit;
  double cupsSold = 0;

  void recordDay(Money profit, float daySold) {
    bestProfit = daysPlayed == 0 || profit > bestProfit ? profit : bestProfit;
    ++daysPlayed;
    cupsSold += daySold;
    recentProfits.push_back(profit);
    if (recentProfits.size() > static_cast<size_t>(kChartSlots))
      recentProfits.erase(recentProfits.begin());
  }
};

}  // namespace game
