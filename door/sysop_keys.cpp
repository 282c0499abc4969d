#include "door/sysop_keys.h"

#include <string>

#include "door/chat.h"
#include "door/exit.h"
#include "door/time_check.h"
#include "dropfiles/drop_file_kinds.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/status_line.h"
#include "output/text_output.h"
#include "output/writer.h"

namespace door {

namespace {

constexpr int kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00, kHome = 0x4700;
constexpr int kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300,
              kF10 = 0x4400;
constexpr int kAltX = 0x2D00, kAltN = 0x3100;

void toggle(int16_t& flag) { flag = flag == -1 ? 0 : -1; }

// A flag changed: the key legend is drawn again to show it.
void toggleAndShowLegend(output::Kit& kit, int16_t& flag) {
  toggle(flag);
  kit.ds.statusHelpShown = 0;
  output::toggleStatusHelp(kit);
}

// Only some kinds carry this flag back to the BBS.
void toggleSysopFlag(output::Kit& kit, const char* letter) {
  auto& ds = kit.ds;
  if (!dropfiles::carriesSysopFlag(ds.dropFileKind)) return;
  ds.sysopFlagText = ds.sysopFlagText == letter ? " " : letter;
  if (ds.screenDisplayOn == -1) output::statusLine(kit, 1);
}

// The shell is the sysop's only at a keyboard of their own that they allowed it on: never
// where the caller's bytes arrive, whatever granted the sysop keys.
bool shellIsTheSysops(const output::Kit& kit) {
  const auto& console = kit.sys.console;
  return kit.sys.shell.offered() && console.interactive() && !console.reachedBy(kit.sys.line);
}

void runShell(output::Kit& kit) {
  if (!shellIsTheSysops(kit)) return;
  auto& ds = kit.ds;
  auto& console = kit.sys.console;
  output::newLines(kit, 1);
  output::showText(kit, "Sysop has exited to DOS ...",
                   {.fgColor = output::kLightRed, .newLine = true});
  output::newLines(kit, 1);
  output::writeLocal(kit, output::LocalSteps().window(1, output::kScreenRows).clear());
  // The caller's keys wait in the line's buffer meanwhile; nothing is sent.
  console.suspend();
  kit.sys.shell.runInteractive();
  console.resume();
  output::writeLocal(kit, output::LocalSteps().clear());
  ds.lastKeySecondOfDay = secondsOfDay(kit);
  output::clearScreen(kit, 0);
  output::newLines(kit, 2);
  output::showText(kit, "I'm back. Thanks for waiting!",
                   {.fgColor = output::kLightCyan, .newLine = true, .centered = true});
  output::newLines(kit, 1);
  output::showText(kit, "Press ENTER to continue",
                   {.fgColor = output::kLightCyan, .newLine = true, .centered = true});
}

void toggleLocalDisplay(output::Kit& kit) {
  auto& ds = kit.ds;
  if (ds.screenDisplayOn != -1) {
    ds.screenDisplayOn = -1;
    output::writeLocal(kit, output::LocalSteps().window(1, output::kScreenRows));
    output::blankStatusRows(kit);
    output::writeLocal(kit, output::LocalSteps()
                                .attribute(output::kLightGrey, output::kBlack)
                                .window(1, output::kLastTextRow)
                                .move(1, 1)
                                // Switching off hid the cursor; a display that is back needs it.
                                .cursorShown(true));
    // The game's screen comes back with it, not only with the next screen the game draws.
    output::repaintScreen(kit, false, true);
    return;
  }
  ds.screenDisplayOn = 0;
  output::writeLocal(kit, output::LocalSteps()
                              .window(1, output::kScreenRows)
                              .attribute(output::kLightGrey, output::kBlack)
                              .move(1, 1)
                              .cursorShown(false)
                              .clear());
}

}  // namespace

void runSysopKey(output::Kit& kit, int keyCode) {
  auto& ds = kit.ds;
  if (ds.sysopKeysAllowed != 1 && !kit.keyFromAttached) return;
  switch (keyCode) {
    case kUp:
      ds.timeAdjustMinutes = static_cast<int16_t>(ds.timeAdjustMinutes - 5);
      output::statusLine(kit, 2);
      break;
    case kDown:
      ds.timeAdjustMinutes = static_cast<int16_t>(ds.timeAdjustMinutes + 5);
      output::statusLine(kit, 2);
      break;
    case kLeft:
      --ds.securityLevel;
      output::statusLine(kit, 1);
      break;
    case kRight:
      ++ds.securityLevel;
      output::statusLine(kit, 1);
      break;
    case kHome:
      output::toggleStatusHelp(kit);
      break;
    case kF3:
      toggleAndShowLegend(kit, ds.printerOn);
      break;
    case kF4:
      toggleAndShowLegend(kit, ds.pageBellOn);
      break;
    case kF5:
      // An attached console is not where a shell could run.
      if (!kit.keyFromAttached) runShell(kit);
      break;
    case kF7:
      toggleAndShowLegend(kit, ds.callerAlarmOn);
      break;
    case kF8:
      exitDoor(kit, "Y");
    case kF9:
      toggleLocalDisplay(kit);
      break;
    case kF10:
      if (ds.chatActive == 0) runChat(kit);
      break;
    case kAltX:
      toggleSysopFlag(kit, "X");
      break;
    case kAltN:
      toggleSysopFlag(kit, "N");
      break;
    default:
      break;
  }
}

}  // namespace door
