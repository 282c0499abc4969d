#pragma once

// A caller on the line and the sysop at the keyboard, on the fake platform, with the door
// state as start-up leaves it for a remote call with a plain (non-ANSI) terminal.

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/platform.h"
#include "support/fake_platform.h"

namespace testing_support {

struct CallerSession : TestKit {
  CallerSession() {
    clock.set(14, 3, 22);
    line.opened = true;
    ds.crlf = "\r\n";
    ds.localMode = 0;
    ds.connectSpeedText = "28800";
    ds.comPortNumber = 2;
    ds.irqNumber = 3;
    ds.screenDisplayOn = -1;
    ds.ansiTerminal = 0;
    ds.ansiColor = -1;
    ds.keyboardTimeoutSeconds = 300;
    ds.minutesLeft = 60;
    ds.doorStartMinuteOfDay = 14 * 60 + 3;
    ds.logonMinuteOfDay = 14 * 60;
    ds.timeLeftMinutes = 60;
    ds.cursorRow = 1;
    ds.cursorColumn = 1;
    ds.sysopKeysAllowed = 1;
  }

  // Keys the sysop presses, taken in order as the door reads them.
  void press(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) console.keys.push_back(k);
  }
  // Something that happens after ms more milliseconds of the door's waiting.
  void after(int64_t ms, std::function<void()> action) {
    waiter.at(clock.monotonic + ms, std::move(action));
  }
  int32_t secondOfDay() const {
    return clock.time.hour * 3600 + clock.time.minute * 60 + clock.time.second;
  }
};

// True when the call ended the program (exitDoor, carrierLost or the error report).
inline bool endsProgram(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramEnd&) {
    return true;
  }
  return false;
}

inline std::string extendedKey(char scan) { return platform::keys::extended(scan); }

}  // namespace testing_support
