/*
 * Builds the platform objects, joins them with the door's state in one kit and plays a visit on
 * it. A failure hands the drop file back before it is reported, while a ProgramEnd, such as
 * exitDoor throws, passes through run and gives main its exit status.
 */
#include <cstdio>
#include <string>

#include "door/exit.h"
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
    // Does nothing if no drop file was taken or its writing had already begun, so a failure during
    // the normal exit does not write it twice.
    door::handBackAfterFailure(kit);
    output::reportError(kit, e);
  } catch (const platform::IoError& e) {
    door::handBackAfterFailure(kit);
    output::reportError(kit, errors::kitErrorFrom(e, 0));
  } catch (const game::GameFileError& e) {
    door::handBackAfterFailure(kit);
    // Screen output still held goes out and the terminal is restored before stderr is written
    // directly.
    console.flush();
    terminal.restore();
    // On a line of its own, also when the door's text stopped in the middle of one.
    if (kit.ds.cursorColumn > 1) std::fputs("\r\n", stderr);
    std::fprintf(stderr, "sprizzle: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Ending by exception unwinds run, so its local objects are destroyed before the status is
    // returned; a call to exit() would skip their destructors.
    return run(argc, argv);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
}
