#include "door/local_cells.h"

#include "output/screen.h"

namespace door {

Cell cellBefore(int row, int column) {
  if (column > 1) return {row, column - 1};
  if (row > 1) return {row - 1, output::kScreenColumns};
  return {row, column};
}

Cell localBackspace(output::Kit& kit, int row, int column) {
  const Cell cell = cellBefore(row, column);
  // Writing the blank moves the cursor on, so put it back on the erased cell.
  kit.sys.console.moveCursor(cell.row, cell.column);
  kit.sys.console.writeGlyphs(" ");
  kit.sys.console.moveCursor(cell.row, cell.column);
  return cell;
}

}  // namespace door
