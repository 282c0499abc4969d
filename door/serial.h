#pragma once

#include "output/kit.h"

namespace door {

// Waits n seconds (n x 18 ticks of the PC's timer); 0 returns at once. A hang-up signal
// cuts the pause short so the door can act on it.
void delaySeconds(output::Kit& kit, int seconds);

// On the local screen: one cell back from (row, column), to the last column of the row above
// from column 1 and in place at the top-left corner; writes a blank there and returns the cell.
struct Cell {
  int row;
  int column;
};
Cell localBackspace(output::Kit& kit, int row, int column);

// This platform stands in for DOS 3.3 and later.
void getDosVersion(int& major, int& minor);

}  // namespace door
