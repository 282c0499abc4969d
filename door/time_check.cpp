#include "door/time_check.h"

#include <algorithm>
#include <iterator>

#include "door/delay.h"
#include "door/exit.h"
#include "output/status_line.h"
#include "output/text_output.h"
#include "output/writer.h"

namespace door {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

constexpr int32_t kIdleRefreshWindows[][2] = {{50, 55}, {110, 115}};

// The window the idle time stands in; -1 for none.
int idleRefreshWindowOf(int32_t idle) {
  for (int i = 0; i < static_cast<int>(std::size(kIdleRefreshWindows)); ++i)
    if (idle >= kIdleRefreshWindows[i][0] && idle <= kIdleRefreshWindows[i][1]) return i;
  return -1;
}

bool idleRefreshDone(const output::Kit& kit, int32_t lastActivity, int window) {
  return kit.idleRefreshActivity == lastActivity && kit.idleRefreshWindow == window;
}

// Only a device the door opens itself has a port to wake: not standard I/O, not a descriptor
// the BBS handed over (a socket), not a device that is the door's own terminal.
bool idleRefreshApplies(const output::Kit& kit) {
  return kit.ds.localMode == 0 && kit.sys.line.refreshesWhenIdle();
}

// The status line's refreshes fall on the seconds divisible by 30 or 181. Where no status
// line is shown (no console, or its display is off) a refresh only works out the minutes
// left, and those change at the turn of a minute alone: the door then wakes once a minute.
int32_t secondsUntilRefresh(const output::Kit& kit, int32_t now) {
  if (!output::statusLineShown(kit)) return 60 - now % 60;
  for (int32_t ahead = 1;; ++ahead) {
    const int32_t second = (now + ahead) % kSecondsPerDay;
    if (second % 30 == 0 || second % 181 == 0) return ahead;
  }
}

// Seconds until the next idle refresh is due; 0 when none is.
int32_t secondsUntilIdleRefresh(const output::Kit& kit, int32_t lastActivity, int32_t idle) {
  for (int i = 0; i < static_cast<int>(std::size(kIdleRefreshWindows)); ++i) {
    const auto& window = kIdleRefreshWindows[i];
    if (idle < window[0]) return window[0] - idle;
    if (idle <= window[1] && !idleRefreshDone(kit, lastActivity, i)) return 1;
  }
  return 0;
}

// Some modems and drivers go deaf on an idle line; closing and reopening the port wakes them.
// The port is reopened at once, and only while no byte waits, so that the caller's next key
// is neither kept waiting nor lost with the closed port's buffer. The carrier event stays off
// meanwhile, since the close itself must not count as a hang-up. Once in each window is enough
// to wake the port, and leaves the door asleep for the rest of it. False when a byte waits.
bool refreshIdlePort(output::Kit& kit) {
  auto& ds = kit.ds;
  auto& line = kit.sys.line;
  if (line.dataWaiting()) return false;
  kit.carrierEventEnabled = false;
  line.close();
  line.open(ds.comPortNumber, ds.irqNumber, 8, 0, 0, 2);
  if (line.carrierLost()) carrierLost(kit);
  kit.carrierEventEnabled = true;
  return true;
}

}  // namespace

int32_t secondsOfDay(const output::Kit& kit) { return secondsOfDay(kit.sys.clock.now()); }

int32_t secondsOfDay(const platform::WallTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int minuteOfDay(const output::Kit& kit) { return minuteOfDay(kit.sys.clock.now()); }

int minuteOfDay(const platform::WallTime& t) { return t.hour * 60 + t.minute; }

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

  output::writeLocal(kit, output::LocalSteps().move(ds.cursorRow, ds.cursorColumn));
  const int window = idleRefreshWindowOf(idle);
  if (window >= 0 && idleRefreshApplies(kit) && !idleRefreshDone(kit, lastActivity, window) &&
      refreshIdlePort(kit)) {
    kit.idleRefreshActivity = lastActivity;
    kit.idleRefreshWindow = window;
  }
}

int32_t secondsUntilDue(const output::Kit& kit, int32_t now, int32_t lastActivity) {
  const auto& ds = kit.ds;
  // Expiry is checked at the next pass after the refresh that found the time used up.
  if (ds.timeLeftMinutes < 2) return 1;
  int32_t due = secondsUntilRefresh(kit, now);
  const int32_t idle = lastActivity < 1 ? 0 : secondsBetween(lastActivity, now);
  if (idle <= ds.keyboardTimeoutSeconds)
    due = std::min(due, ds.keyboardTimeoutSeconds + 1 - idle);
  else
    due = 1;
  if (idleRefreshApplies(kit)) {
    const int32_t refresh = secondsUntilIdleRefresh(kit, lastActivity, idle);
    if (refresh > 0) due = std::min(due, refresh);
  }
  return std::max<int32_t>(due, 1);
}

bool limitPassedWhileWriting(output::Kit& kit) {
  auto& ds = kit.ds;
  const int timeout = ds.keyboardTimeoutSeconds < 60 ? 300 : ds.keyboardTimeoutSeconds;
  if (ds.lastKeySecondOfDay >= 1 && secondsSince(kit, ds.lastKeySecondOfDay) > timeout) return true;
  output::computeMinutes(kit);
  return ds.timeLeftMinutes < 2;
}

void followClockSetBack(output::Kit& kit, int32_t seconds) {
  auto& ds = kit.ds;
  const int minutes = (seconds + 30) / 60;
  ds.doorStartMinuteOfDay = static_cast<int16_t>((ds.doorStartMinuteOfDay - minutes + 1440) % 1440);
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
