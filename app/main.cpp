#include <cstdio>
#include <string>

#include "door/exit.h"
#include "door/start.h"
#include "door/system_kit.h"
#include "dropfiles/door_state.h"
#include "game/game_file_error.h"
#include "game/visit.h"
#include "output/error_report.h"
#include "output/kit.h"
#include "output/writer.h"
#include "platform/signals.h"
#include "platform/sysop_console.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "text/text_number.h"

namespace {

// The game's own failure: the sysop's to read, never a caller's. On the door's terminal only
// in a LOCAL game; otherwise on a console the sysop named, in GTWICK.ERR and on a standard
// error that is a log of its own.
int reportGameFailure(output::Kit& kit, const platform::SysopConsole& sysopConsole,
                      platform::Terminal& terminal, const game::GameFileError& error) {
  const std::string what = error.what();
  auto& console = kit.sys.console;
  const std::string message = "sprizzle: " + what;
  if (sysopConsole.kind() == platform::SysopConsole::Kind::kOwnTerminal) {
    console.flush();
    terminal.restore();
    // On a line of its own, also when the door's text stopped in the middle of one.
    if (kit.ds.cursorColumn > 1) std::fputs("\r\n", stderr);
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  // A console the sysop named shows it, as the local game's terminal does; with none, it is
  // kept in GTWICK.ERR, but never outside the door directory, where the door leaves nothing.
  const bool logged =
      !console.present() && dynamic_cast<const game::WrongDirectory*>(&error) == nullptr;
  if (console.present()) {
    output::writeLocal(kit,
                       output::LocalSteps().newLine().text(text::printable(message)).newLine());
    console.flush();
  }
  platform::writeToErrorLog(message + (logged ? " (also in GTWICK.ERR)\n" : "\n"));
  if (logged) output::logFailure(kit, message);
  return 2;
}

int run(int argc, char** argv) {
  platform::installSignalHandlers();
  dropfiles::DoorState ds;
  ds.commandTail = door::commandTailFrom(argc, argv);

  using Start = platform::SysopConsole::Start;
  const Start start = dropfiles::startedLocal(ds) ? Start::kLocalGame
                      : ds.commandTail == "RESET" ? Start::kSysopCommand
                                                  : Start::kVisit;
  door::SystemKit machine(ds, start);
  int status = 0;
  machine.run([&](output::Kit& kit) {
    try {
      game::runVisit(kit);
    } catch (const game::GameFileError& e) {
      door::handBackAfterFailure(kit);
      status = reportGameFailure(kit, machine.sysopConsole(), machine.terminal(), e);
    }
  });
  return status;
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
