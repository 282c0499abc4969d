#pragma once

#include <functional>

#include "dropfiles/door_state.h"
#include "output/attach_console.h"
#include "output/kit.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/poll_waiter.h"
#include "platform/serial_line.h"
#include "platform/sysop_console.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/terminal_console.h"

namespace door {

// The kit on the real machine, as every door program sets it up: the caller's line, the
// sysop's console (none unless the sysop names one, or the LOCAL game's terminal), the
// consoles that attach through the visit's socket, the clock, the files and the shell.
class SystemKit {
 public:
  SystemKit(dropfiles::DoorState& ds, platform::SysopConsole::Start start);
  SystemKit(const SystemKit&) = delete;
  SystemKit& operator=(const SystemKit&) = delete;

  output::Kit& kit() { return kit_; }
  // Runs the visit; a failure of the kit is reported as the kit reports it (GTWICK.ERR, the
  // drop file handed back where it was taken), which ends the program.
  void run(const std::function<void(output::Kit&)>& visit);
  const platform::SysopConsole& sysopConsole() const { return sysopConsole_; }
  // The door's own standard I/O terminal.
  platform::Terminal& terminal() { return terminal_; }

 private:
  bool named() const { return sysopConsole_.kind() == platform::SysopConsole::Kind::kNamed; }

  // In the order they need each other; destroyed the other way round, the terminals last.
  // The locale's character set, read from the environment once for both terminals.
  bool utf8Locale_;
  platform::Terminal terminal_;
  platform::SystemClock clock_;
  platform::SystemEnvironment environment_;
  platform::SysopConsole sysopConsole_;
  // A named console is a terminal of its own; the door's standard I/O stays the line's.
  platform::Terminal namedTerminal_;
  platform::SerialLine line_;
  platform::TerminalConsole terminalConsole_;
  output::AttachConsole console_;
  platform::PollWaiter waiter_;
  platform::SystemShell shell_;
  platform::SystemFileSystem files_;
  platform::Platform sys_;
  output::Kit kit_;
};

}  // namespace door
