#pragma once

#include "output/writer.h"

namespace door {

struct Cell {
  int row;
  int column;
};

// One cell back from (row, column): to the last column of the row above from column 1, and in
// place at the top-left corner.
Cell cellBefore(int row, int column);

// The local screen's steps that blank a cell and leave the cursor on it.
output::LocalSteps erasedCell(const Cell& cell);
// On the local screen alone: blanks the cell before (row, column) and returns that cell.
Cell localBackspace(output::Kit& kit, int row, int column);

}  // namespace door
