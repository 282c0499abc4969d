#include "door/time_check.h"

#include "door/delay.h"
#include "door/exit.h"
#include "output/status_line.h"
#include "output/text_output.h"

namespace door {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

bool inIdleRefreshWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// Some modems and drivers go deaf on an idle line; closing and reopening the port wakes them.
// The carrier event stays off meanwhile, since the close itself must not count as a hang-up.
void refreshIdlePort(output::Kit& kit) {
  auto& ds = kit.ds;
  auto& line = kit.sys.line;
  kit.carrierEventEnabled = false;
  line.close();
  delaySeconds(kit, 2);
  line.open(ds.comPortNumber, ds.irqNumber, 8, 0, 0, 2);
  if (line.carrierLost()) carrierLost(kit);
  kit.carrierEventEnabled = true;
}

}  // namespace

int32_t secondsOfDay(const output::Kit& kit) {
  const auto t = kit.sys.clock.now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int minuteOfDay(const output::Kit& kit) {
  const auto t = kit.sys.clock.now();
  return t.hour * 60 + t.minute;
}

int32_t secondsSince(const output::Kit& kit, int32_t since) {
  return secondsBetween(since, secondsOfDay(kit));
}

int32_t secondsBetween(int32_t from, int32_t to) {
  int32_t elapsed = to - from;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

std::string timeoutMinutesText(int seconds) {
  return " " + std::to_string(seconds / 60) + "." + std::to_string(seconds % 60 * 100 / 60);
}

void checkTime(output::Kit& kit, int32_t& lastActivity) {
  auto& ds = kit.ds;
  if (lastActivity < 1) lastActivity = secondsOfDay(kit);
  const int32_t idle = secondsSince(kit, lastActivity);
  if (ds.keyboardTimeoutSeconds < 60) ds.keyboardTimeoutSeconds = 300;

  if (idle > ds.keyboardTimeoutSeconds) {
    output::newLines(kit, 2);
    output::showText(
        kit,
        "Keyboard timeout after" + timeoutMinutesText(ds.keyboardTimeoutSeconds) + " minutes . . .",
        {.fgColor = output::kLightRed, .bell = true, .newLine = true, .centered = true});
    delaySeconds(kit, 3);
    exitDoor(kit, "Y");
  }
  if (ds.timeLeftMinutes < 2) {
    output::newLines(kit, 1);
    output::showText(
        kit, "Sorry, but your time has expired!",
        {.fgColor = output::kLightRed, .bell = true, .newLine = true, .centered = true});
    exitDoor(kit, "Y");
  }

  kit.sys.console.moveCursor(ds.cursorRow, ds.cursorColumn);
  if (ds.localMode == 0 && inIdleRefreshWindow(idle)) refreshIdlePort(kit);
}

void refreshStatusByClock(output::Kit& kit, int32_t& lastSeen) {
  const int32_t s = secondsOfDay(kit);
  if (s == lastSeen) return;
  // The seconds since the last pass, this one included: a pass that came late (a busy
  // machine) must not miss the refresh of a second it slept through. A clock that went back or
  // jumped far counts as this second alone.
  int32_t gap = lastSeen < 0 ? 1 : (s - lastSeen + kSecondsPerDay) % kSecondsPerDay;
  if (gap > 181) gap = 1;
  lastSeen = s;
  bool halfMinute = false, whole = false;
  for (int32_t back = 0; back < gap; ++back) {
    const int32_t second = (s - back + kSecondsPerDay) % kSecondsPerDay;
    if (second % 30 == 0)
      halfMinute = true;
    else if (second % 181 == 0)
      whole = true;
  }
  if (whole)
    output::statusLine(kit, 1);
  else if (halfMinute)
    output::statusLine(kit, 2);
}

}  // namespace door
