#pragma once

#include <cstdint>
#include <functional>

#include "dropfiles/door_state.h"
#include "output/screen_mirror.h"
#include "platform/caller_keys.h"
#include "platform/platform.h"

namespace output {

class AttachConsole;

// What every door-kit routine works on: the shared record and the machine under it, plus the
// carrier event's handler, installed by the start-up once the port is open, and what one
// input leaves for the next.
struct Kit {
  Kit(dropfiles::DoorState& state, platform::Platform& platform) : ds(state), sys(platform) {}
  dropfiles::DoorState& ds;
  platform::Platform& sys;
  bool carrierEventEnabled = false;
  std::function<void()> carrierHandler;
  // The wall clock's second and the monotonic clock at the input loop's last pass, so that a
  // wall clock set back between two passes (or two prompts) is told from time passing.
  int32_t lastPassSecond = -1;
  int64_t lastPassMonotonicMs = 0;
  // The idle port refresh last done: the idle period (its last key's second of the day) and
  // the window within it, so that each window reopens the port once.
  int32_t idleRefreshActivity = -1;
  int idleRefreshWindow = -1;
  // The caller's text rows as the door drew them, for painting them again.
  ScreenMirror mirror;
  // A caller's key sequence may run on past the input that took its first byte.
  platform::CallerKeys callerKeys;
  // When the last field was taken because it was full (monotonic ms), -1 when the next key
  // is not the first after one.
  int64_t fullFieldTakenMs = -1;
  // The start-up read the drop file and took it: only such a file is ever written back.
  bool dropFileTaken = false;
  // The drop file's write-back was begun; a failure in it is never followed by another try.
  bool dropFileWriteBegun = false;
  // The consoles that attach through the visit's socket (the program's console), if any.
  AttachConsole* attach = nullptr;
  // The local key of the input loop's last pass came from an attached console: the kernel
  // vouched that the sysop sent it, whoever started the door.
  bool keyFromAttached = false;
  // Work that does not decide the caller's first byte and waits until it is out: run once by
  // the writer, straight after that byte's send and before anything looks at the line again.
  std::function<void()> afterFirstCallerByte;
};

// A polling point: runs the carrier handler when the line raised the event and it is enabled.
void pollCarrierEvent(Kit& kit);

}  // namespace output
