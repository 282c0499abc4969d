#include "door/serial.h"

namespace door {

void delaySeconds(output::Kit& kit, int seconds) {
  if (seconds > 0) kit.sys.waiter.pause(seconds * 1000);
}

Cell localBackspace(output::Kit& kit, int row, int column) {
  Cell cell{row, column};
  if (column > 1) {
    cell.column = column - 1;
  } else if (row > 1) {
    cell.row = row - 1;
    cell.column = 80;
  }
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
