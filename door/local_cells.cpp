#include "door/local_cells.h"

#include "output/screen.h"

namespace door {

Cell cellBefore(int row, int column) {
  if (column > 1) return {row, column - 1};
  if (row > 1) return {row - 1, output::kScreenColumns};
  return {row, column};
}

output::LocalSteps erasedCell(const Cell& cell) {
  // Writing the blank moves the cursor on, so put it back on the erased cell.
  output::LocalSteps steps;
  steps.move(cell.row, cell.column).glyphs(" ").move(cell.row, cell.column);
  return steps;
}

Cell localBackspace(output::Kit& kit, int row, int column) {
  const Cell cell = cellBefore(row, column);
  output::writeLocal(kit, erasedCell(cell));
  return cell;
}

}  // namespace door
