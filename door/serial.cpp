#include "door/serial.h"

namespace door {

void delaySeconds(output::Kit& kit, int seconds) {
  if (seconds > 0) kit.sys.waiter.pause(seconds * 1000);
}

Cell cellBefore(int row, int column) {
  if (column > 1) return {row, column - 1};
  if (row > 1) return {row - 1, 80};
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

void getDosVersion(int& major, int& minor) {
  major = 3;
  minor = 30;
}

}  // namespace door
