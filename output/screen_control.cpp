#include "output/screen_control.h"

#include <string>

#include "output/screen.h"
#include "output/status_line.h"
#include "output/text_output.h"
#include "output/writer.h"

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
  Output out{.to = shownTo(ds), .bytes = ds.ansiTerminal == -1 ? clear : std::string("\f")};
  // The local screen always understands the sequence, whatever the caller's terminal does.
  out.local.move(1, 1).text(clear).newLine();
  write(kit, out);
  if (ds.localMode == 0) pollCarrierEvent(kit);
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
  // The local erase comes first and ends no line: on row 23 a line end would scroll the local
  // window while the caller's screen stays put. The mirror is told where the erase starts.
  Targets localCopies = Target::kMirror;
  if (ds.screenDisplayOn == -1) localCopies = localCopies | Target::kConsole;
  Output local{.to = localCopies, .bytes = erase};
  local.mirrorBytes = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + erase;
  local.local.move(row, column).output();
  write(kit, local);
  if (ds.localMode == 0) {
    // An empty text puts the caller's cursor where the erase starts.
    showText(kit, "", {.fgColor = kBlack, .row = ds.cursorRow, .column = ds.cursorColumn});
    writeCaller(kit, erase);
    pollCarrierEvent(kit);
  }
}

void repaintScreen(Kit& kit, bool caller, bool local) {
  auto& ds = kit.ds;
  const std::string clear = colorSequence(kit, 15, 0) + "\x1b[2J";
  const std::string cells = kit.mirror.repaint(ds.cursorRow, ds.cursorColumn);
  Targets to;
  // A terminal without ANSI sequences cannot be painted by position.
  if (caller && ds.localMode == 0 && ds.ansiTerminal == -1) to = Target::kCaller;
  if (local && ds.screenDisplayOn == -1) to = to | Target::kConsole;
  Output out{.to = to, .bytes = clear + cells};
  out.local.move(1, 1).text(clear).newLine().text(cells);
  write(kit, out);
  if (to.has(Target::kCaller)) pollCarrierEvent(kit);
  // The erase took the status rows too; drawing them puts the local cursor back.
  if (to.has(Target::kConsole)) statusLine(kit, 1);
}

}  // namespace output
