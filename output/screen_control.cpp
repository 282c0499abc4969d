#include "output/screen_control.h"

#include <string>

#include "output/screen.h"
#include "output/status_line.h"
#include "output/text_output.h"

namespace output {

namespace {

int reducedBackground(int bgColor) {
  if (bgColor >= 32) return 0;
  if (bgColor >= 24) return bgColor - 24;
  if (bgColor >= 16) return bgColor - 16;
  if (bgColor >= 8) return bgColor - 8;
  return bgColor;
}

}  // namespace

void clearScreen(Kit& kit, int& bgColor) {
  auto& ds = kit.ds;
  ds.cursorRow = 1;
  ds.cursorColumn = 1;
  bgColor = reducedBackground(bgColor);
  const std::string clear = colorSequence(kit, 15, bgColor) + "\x1b[2J";
  kit.mirror.feed(ds.ansiTerminal == -1 ? clear : std::string("\f"));

  if (ds.localMode == 0) {
    kit.sys.line.sendString(ds.ansiTerminal == -1 ? clear : std::string("\f"));
    pollCarrierEvent(kit);
  }
  if (ds.screenDisplayOn == -1) {
    // The local screen always understands the sequence, whatever the caller's terminal does.
    auto& console = kit.sys.console;
    console.moveCursor(1, 1);
    console.write(clear);
    console.newLine();
  }
  // Redraws the cleared status rows locally. Also with the local display off: this is the
  // time figures' first computation, and the time check would otherwise find no minutes left.
  statusLine(kit, 1);
}

void clearToEol(Kit& kit, int row, int column, int bgColor) {
  if (row < 1 || row > kLastTextRow || column < 1 || column >= kScreenColumns) return;
  auto& ds = kit.ds;
  ds.cursorRow = static_cast<int16_t>(row);
  ds.cursorColumn = static_cast<int16_t>(column);
  const std::string erase = colorSequence(kit, 15, bgColor) + "\x1b[0K";
  kit.mirror.feed("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + erase);

  // No line end after it locally: on row 23 it would scroll the local window while the
  // caller's screen stays put.
  if (ds.screenDisplayOn == -1) {
    kit.sys.console.moveCursor(row, column);
    kit.sys.console.write(erase);
  }
  if (ds.localMode == 0) {
    // An empty text puts the caller's cursor where the erase starts.
    showText(kit, "", {.fgColor = kBlack, .row = ds.cursorRow, .column = ds.cursorColumn});
    kit.sys.line.sendString(erase);
    pollCarrierEvent(kit);
  }
}

void repaintScreen(Kit& kit, bool caller, bool local) {
  auto& ds = kit.ds;
  const std::string clear = colorSequence(kit, 15, 0) + "\x1b[2J";
  const std::string cells = kit.mirror.repaint(ds.cursorRow, ds.cursorColumn);
  // A terminal without ANSI sequences cannot be painted by position.
  if (caller && ds.localMode == 0 && ds.ansiTerminal == -1) {
    kit.sys.line.sendString(clear + cells);
    pollCarrierEvent(kit);
  }
  if (local && ds.screenDisplayOn == -1) {
    auto& console = kit.sys.console;
    console.moveCursor(1, 1);
    console.write(clear);
    console.newLine();
    console.write(cells);
    // The erase took the status rows too; drawing them puts the local cursor back.
    statusLine(kit, 1);
  }
}

}  // namespace output
