#include <cstdio>
#include <string>

#include "door/start.h"
#include "dropfiles/door_state.h"
#include "errors/kit_error.h"
#include "game/game_file_error.h"
#include "game/visit.h"
#include "output/error_report.h"
#include "output/kit.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/poll_waiter.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/terminal_console.h"

namespace {

int run(int argc, char** argv) {
  platform::installSignalHandlers();
  platform::Terminal terminal;
  platform::SystemClock clock;
  platform::SystemEnvironment environment;
  platform::SerialLine line(environment, terminal, clock);
  platform::TerminalConsole console(terminal, clock);
  platform::PollWaiter waiter(line, console, clock);
  platform::SystemShell shell(console);
  platform::SystemFileSystem files;
  platform::Platform sys{clock, line, console, waiter, environment, shell, files};

  dropfiles::DoorState ds;
  ds.commandTail = door::commandTailFrom(argc, argv);
  output::Kit kit{ds, sys};
  try {
    game::runVisit(kit);
  } catch (const errors::KitError& e) {
    output::reportError(kit, e);
  } catch (const platform::IoError& e) {
    output::reportError(kit, errors::kitErrorFrom(e, 0));
  } catch (const game::GameFileError& e) {
    terminal.restore();
    std::fprintf(stderr, "sprizzle: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
}
