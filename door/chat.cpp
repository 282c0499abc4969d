#include "door/chat.h"

#include <string>

#include "door/input.h"
#include "door/time_check.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/status_line.h"
#include "output/text_output.h"
#include "output/writer.h"

namespace door {

namespace {

std::string clockHoursMinutes(const output::Kit& kit) {
  return platform::hoursMinutesText(kit.sys.clock.now());
}

}  // namespace

int minutesBetween(int fromMinuteOfDay, int toMinuteOfDay) {
  const int minutes = toMinuteOfDay - fromMinuteOfDay;
  return minutes < 0 ? minutes + 1440 : minutes;
}

void runChat(output::Kit& kit) {
  auto& ds = kit.ds;
  ds.lastKeySecondOfDay = secondsOfDay(kit);
  // The screen the chat interrupts, painted again when it ends.
  const output::ScreenMirror screenBefore = kit.mirror;
  const int16_t rowBefore = ds.cursorRow, columnBefore = ds.cursorColumn;
  // A prompt that waits for one key keeps its line end to itself; in chat Enter always
  // starts a new line.
  const int16_t suppressBefore = ds.suppressInputNewLine;
  ds.suppressInputNewLine = 0;
  // Chat is always shown locally, even with the local display switched off.
  const int16_t displayBefore = ds.screenDisplayOn;
  ds.screenDisplayOn = -1;
  output::clearScreen(kit, 0);
  output::showText(kit, "Sysop CHAT active at " + clockHoursMinutes(kit), {.newLine = true});
  const int startMinute = minuteOfDay(kit);
  ds.chatActive = 1;
  ds.cursorRow = 3;
  ds.cursorColumn = 1;
  output::writeLocal(kit, output::LocalSteps().move(ds.cursorRow, ds.cursorColumn));

  std::string typed;
  do {
    typed = getInput(kit, 0, 0, 10, 0).text;
    output::writeLocal(kit, output::LocalSteps().move(ds.cursorRow, ds.cursorColumn));
  } while (typed != "\x1b");

  ds.inputText.clear();
  ds.lastKeySecondOfDay = secondsOfDay(kit);
  int32_t lastActivity = ds.lastKeySecondOfDay;
  checkTime(kit, lastActivity);
  output::newLines(kit, 2);
  output::showText(kit, "Sysop CHAT ended at " + clockHoursMinutes(kit), {.newLine = true});
  // Time spent chatting with the sysop is not the caller's.
  ds.timeAdjustMinutes =
      static_cast<int16_t>(ds.timeAdjustMinutes - minutesBetween(startMinute, minuteOfDay(kit)));
  output::statusLine(kit, 2);

  ds.chatActive = 0;
  ds.screenDisplayOn = displayBefore;
  if (displayBefore == 0) {
    output::writeLocal(kit, output::LocalSteps()
                                .attribute(output::kLightGrey, output::kBlack)
                                .window(1, output::kScreenRows)
                                .clear());
  }
  ds.suppressInputNewLine = suppressBefore;
  kit.mirror = screenBefore;
  ds.cursorRow = rowBefore;
  ds.cursorColumn = columnBefore;
  output::repaintScreen(kit, true, true);
}

}  // namespace door
