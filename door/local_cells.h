#pragma once

#include "output/kit.h"

namespace door {

struct Cell {
  int row;
  int column;
};

// One cell back from (row, column): to the last column of the row above from column 1, and in
// place at the top-left corner.
Cell cellBefore(int row, int column);

// On the local screen: writes a blank on the cell before (row, column) and returns that cell.
Cell localBackspace(output::Kit& kit, int row, int column);

}  // namespace door
