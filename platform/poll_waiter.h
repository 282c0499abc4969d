#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/platform.h"

namespace platform {

// Sleeps in poll(2) on the caller's line, the keyboard and the signal pipe; never longer than
// a key sequence cut short takes to settle.
class PollWaiter : public Waiter {
 public:
  PollWaiter(Line& line, Console& console, const Clock& clock);
  void waitForInput(int timeoutMs) override;
  void waitForCaller(int timeoutMs) override;
  void pause(int ms) override;

 private:
  Line& line_;
  Console& console_;
  const Clock& clock_;
};

}  // namespace platform
