#include "output/status_line.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "dropfiles/drop_file_kinds.h"
#include "output/screen.h"
#include "output/writer.h"
#include "text/text_number.h"

namespace output {

namespace {

// Local colours of the status rows.

// The PC's arrow glyphs 24..27.
constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

int16_t toField(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max()));
}

// Writes on the local screen as its BIOS output did: a text item that does not fit into the
// rest of its row starts at the beginning of the next one. Nothing goes past column 80 of row
// 25, so the status rows never scroll the screen.
class Painter {
 public:
  explicit Painter(LocalSteps& steps) : steps_(steps) {}

  void at(int row, int column) {
    row_ = row;
    column_ = column;
    steps_.move(row, column);
  }
  // A column of the current row; one past its end counts as not fitting.
  void atColumn(int column) {
    if (column <= 80)
      at(row_, column);
    else if (row_ < 25)
      at(row_ + 1, 1);
    else
      column_ = 81;  // nothing more fits on the screen
  }
  void colour(int fg, int bg, bool blink = false) { steps_.attribute(fg, bg, blink); }
  void put(std::string_view text) {
    if (text.empty()) return;
    if (column_ > 1 && static_cast<int>(text.size()) > 81 - column_ && row_ < 25) at(row_ + 1, 1);
    const size_t room = static_cast<size_t>(std::max(0, 81 - column_));
    std::string_view shown = text.substr(0, std::min(text.size(), room));
    if (!shown.empty()) steps_.glyphs(shown);
    column_ += static_cast<int>(shown.size());
  }
  // Blanks from the current column up to and including `column`.
  void fillTo(int column) {
    if (column_ <= column) put(std::string(static_cast<size_t>(column - column_ + 1), ' '));
  }
  int column() const { return column_; }

 private:
  LocalSteps& steps_;
  int row_ = 1;
  int column_ = 1;
};

// A figure right-aligned in `width` digit places; a wider one is shown whole after a "%".
std::string picture(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string groupedThousands(int value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string timesOnText(int timesOn) {
  if (timesOn >= 1000) return groupedThousands(timesOn);
  if (timesOn >= 10) return std::to_string(timesOn);
  return text::numberItem(timesOn);
}

std::string nodeText(int node) { return text::plainNumber(node) + (node < 10 ? " " : ""); }

std::string clockText(const Kit& kit) { return platform::hoursMinutesText(kit.sys.clock.now()); }

// Every figure ends at column 73; the blank at column 70 wipes a fourth digit left by a larger
// figure drawn before.
void putMinutes(Painter& p, int row, int minutes) {
  p.at(row, 70);
  p.put(minutes > 999 ? picture(minutes, 4) : " " + picture(minutes, 3));
}

void drawTimeFigures(Kit& kit, Painter& p) {
  p.colour(kBlack, kLightGrey);
  putMinutes(p, 24, kit.ds.minutesUsed);
  putMinutes(p, 25, kit.ds.timeLeftMinutes);
  p.at(25, 75);
  p.put(clockText(kit));
}

void drawTitle(const dropfiles::DoorState& ds, Painter& p) {
  const std::string title = ds.programName + ds.programVersion;
  const int spare = 79 - static_cast<int>(title.size());
  int column = std::max(1, spare / 2);
  if (p.column() > column) column = p.column() + 2;
  p.atColumn(column);
  p.put(title);
}

void drawCallerRow(Kit& kit, Painter& p) {
  const auto& ds = kit.ds;
  p.at(24, 1);
  p.colour(kYellow, kRed);
  p.put(nodeText(ds.nodeNumber));
  p.colour(kBlack, kLightGrey);
  const bool reliable = ds.localMode == 0 && ds.errorCorrecting != 0;
  p.put("(" + ds.connectSpeedText + (reliable ? "E" : "") + ") " + ds.userName);
  drawTitle(ds, p);
  putMinutes(p, 24, ds.minutesUsed);
  if (dropfiles::carriesSysopFlag(ds.dropFileKind)) {
    p.colour(kBlack, kLightGrey, true);
    p.at(24, 74);
    p.put(ds.sysopFlagText);
    p.colour(kBlack, kLightGrey);
  }
  p.at(24, 75);
  p.put(ds.logonTimeText);
}

void drawStatisticsRow(Kit& kit, Painter& p) {
  const auto& ds = kit.ds;
  p.at(25, 1);
  p.put(ds.ansiTerminal == -1 ? "G" : "A");
  p.at(25, 3);
  p.put("(" + ds.lastCallDate + ")  ");
  p.at(25, 15);
  p.put("Sec(0)=" + text::plainNumber(ds.securityLevel));
  p.at(25, 27);
  p.put("Times On=" + timesOnText(ds.timesOn) + "  Up:Dn=" + text::plainNumber(ds.totalUploads) +
        ":" + text::plainNumber(ds.totalDownloads));
  p.at(25, 60);
  p.put("HOME=Help");
  putMinutes(p, 25, ds.timeLeftMinutes);
  p.at(25, 75);
  p.put(clockText(kit));
}

void restoreTextWindow(const Kit& kit, LocalSteps& steps) {
  steps.window(1, kLastTextRow)
      .attribute(kLightGrey, kBlack)
      .move(kit.ds.cursorRow, kit.ds.cursorColumn);
}

std::string keyLegend(int dropFileKind) {
  if (dropfiles::carriesSysopFlag(dropFileKind))
    return std::string("ALT-N = NEXT   ALT-X = DOS    ") + kArrowUp + " = Time+   " + kArrowDown +
           " = Time-   " + kArrowRight + " = Level+   " + kArrowLeft + " = Level-";
  return std::string(" ") + kArrowUp + " = Add Time     " + kArrowDown + " = Subtract Time     " +
         kArrowRight + " = Add Level     " + kArrowLeft + " = Subtract Level ";
}

void drawKeyLegend(const Kit& kit, LocalSteps& steps) {
  const auto& ds = kit.ds;
  Painter p(steps);
  p.at(24, 1);
  p.colour(kYellow, kRed);
  p.put(nodeText(ds.nodeNumber));
  p.colour(kBlack, kLightGrey);
  p.put(keyLegend(ds.dropFileKind));
  p.fillTo(79);
  // Too long for what is left of row 24, so it starts row 25.
  p.put("  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
  p.at(25, 12);
  p.put(ds.printerOn == -1 ? "Y" : "N");
  p.at(25, 24);
  p.put(ds.pageBellOn == -1 ? "Y" : "N");
  p.at(25, 47);
  p.put(ds.callerAlarmOn == -1 ? "Y" : "N");
}

}  // namespace

void computeMinutes(Kit& kit) {
  auto& ds = kit.ds;
  const platform::WallTime t = kit.sys.clock.now();
  int now = t.hour * 60 + t.minute;
  // The clock has passed midnight since the door started.
  if (ds.doorStartMinuteOfDay > now) now += 1440;
  ds.nowMinuteOfDay = toField(now);
  ds.minutesInDoor = toField(now - ds.doorStartMinuteOfDay);
  int used = now - ds.logonMinuteOfDay;
  if (used < 0) used += 1440;
  ds.minutesUsed = toField(used);
  const int left = ds.minutesLeft - ds.timeAdjustMinutes - ds.minutesInDoor;
  ds.timeLeftMinutes = toField(left < 1 ? 0 : left);
}

LocalSteps blankedStatusRows() {
  const std::string blanks(kScreenColumns, ' ');
  LocalSteps steps;
  steps.attribute(kBlack, kLightGrey)
      .move(kStatusTopRow, 1)
      .glyphs(blanks)
      .move(kScreenRows, 1)
      .glyphs(blanks);
  return steps;
}

void blankStatusRows(Kit& kit) { writeLocal(kit, blankedStatusRows()); }

bool statusLineShown(const Kit& kit) {
  return kit.sys.console.present() && kit.ds.screenDisplayOn == -1;
}

void statusLine(Kit& kit, int& mode) {
  computeMinutes(kit);
  auto& ds = kit.ds;
  if (ds.screenDisplayOn != -1) return;
  if (ds.statusHelpShown != 0) {
    ds.statusHelpShown = 0;
    mode = 1;
  }
  // Rows nobody would see are not drawn; a console that attaches later is painted whole.
  if (!kit.sys.console.present()) return;
  // The status rows are the console's alone: drawn in the whole screen's window, which is
  // then narrowed to the text rows again.
  LocalSteps steps;
  steps.window(1, kScreenRows);
  Painter p(steps);
  if (mode == 1) {
    // A full redraw starts from blank rows, so no figure of a longer earlier one is left over.
    steps.then(blankedStatusRows());
    drawCallerRow(kit, p);
    drawStatisticsRow(kit, p);
  } else if (mode == 2) {
    drawTimeFigures(kit, p);
  }
  restoreTextWindow(kit, steps);
  writeLocal(kit, steps);
}

void toggleStatusHelp(Kit& kit) {
  auto& ds = kit.ds;
  if (ds.statusHelpShown == 0) {
    ds.statusHelpShown = 1;
    if (ds.screenDisplayOn != -1) return;
    LocalSteps steps;
    steps.window(1, kScreenRows).then(blankedStatusRows());
    drawKeyLegend(kit, steps);
    if (ds.cursorRow > kLastTextRow) ds.cursorRow = kLastTextRow;
    restoreTextWindow(kit, steps);
    steps.cursorShown(true);
    writeLocal(kit, steps);
    return;
  }
  ds.statusHelpShown = 0;
  if (ds.screenDisplayOn != -1) return;
  writeLocal(kit, LocalSteps().cursorShown(true));
  // Its full redraw blanks the legend's rows first.
  statusLine(kit, 1);
}

}  // namespace output
