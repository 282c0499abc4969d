#pragma once

// The play so far, drawn in the stand's hatch (the left window) once a day's panels are
// blanked: a half-block bar per day of the day's profit or loss around a base line, the days
// still to come as empty slots, and a line of figures under it.

#include <cstdint>
#include <string>
#include <vector>

#include "game/economy.h"
#include "game/play_history.h"
#include "output/kit.h"
#include "output/screen.h"

namespace game {

// The hatch: the left window of the status screen.
inline constexpr int kHatchFirstRow = 5;
inline constexpr int kHatchLastRow = 20;
inline constexpr int kHatchColumn = 4;
inline constexpr int kHatchWidth = 34;
// Text rows of bars, over and under the base line together; each is two half-block steps.
inline constexpr int kChartBarRows = 12;

// The days still to be played after a day that left `daysLeft`: the prompt lets a day start
// while daysLeft is 0 or more, and the day that brings it to exactly 0 is the last. Infinite
// for a play that never ends that way (a count too large to fall, or not a number).
double daysToCome(float daysLeft);

struct ChartLayout {
  int64_t firstDay = 1;  // the day in the leftmost slot
  int slots = 0;         // slots shown, days played and to come
  int slotWidth = 1;     // columns per slot; the bar leaves the last one free when wider than 1
  int barWidth = 1;
  int leftColumn = 0;  // the first slot's offset from the hatch's first column
  int rowsAbove = 0;   // bar rows over the base line; the others are under it
  // Half-rows of each shown day played, from the leftmost: up for a profit, down (negative)
  // for a loss, 0 for neither.
  std::vector<int> heights;
};

// Where the bars go: every day side by side while the play fits the hatch, otherwise the
// latest days with a few to come; heights scaled to the largest shown, profit and loss alike.
ChartLayout layOutChart(const PlayHistory& history, double toCome);

// One row of the picture: a text with colour markup, its column and its base colour.
struct ChartText {
  int column = kHatchColumn;
  std::string text;
  int fgColor = output::kDarkGrey;
};

// The figures line, kHatchWidth characters without its markup: the best day, the cups sold
// in all and the cash now, each shortened as far as the line needs.
ChartText chartFigures(const PlayHistory& history, Money cash);
// The hatch's rows kHatchFirstRow..kHatchLastRow; each covers kHatchWidth cells, or when
// `trimmed` (the hatch is blank already) only its first to its last mark.
std::vector<ChartText> chartRows(const PlayState& state, bool trimmed);

// Draws the picture once a day has been played, for a caller with ANSI colour. `overArt`:
// the hatch holds the status screen's art, not blanks, so every cell is written.
void showPlayChart(output::Kit& kit, const PlayState& state, bool overArt);

}  // namespace game
