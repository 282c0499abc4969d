#pragma once

#include "output/kit.h"

namespace door {

// Waits n seconds (n x 18 ticks of the PC's timer); 0 returns at once. A hang-up signal
// cuts the pause short so the door can act on it.
void delaySeconds(output::Kit& kit, int seconds);

struct Cell {
  int row;
  int column;
};

// One cell back from (row, column): to the last column of the row above from column 1, and in
// place at the top-left corner.
Cell cellBefore(int row, int column);

// On the local screen: writes a blank on the cell before (row, column) and returns that cell.
Cell localBackspace(output::Kit& kit, int row, int column);

// This platform stands in for DOS 3.3 and later.
void getDosVersion(int& major, int& minor);

}  // namespace door
