#include "kit/door.h"

#include "door/exit.h"
#include "door/prompts.h"
#include "door/start.h"
#include "errors/kit_error.h"
#include "output/error_report.h"
#include "output/screen_control.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/poll_waiter.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/sysop_console.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/terminal_console.h"

namespace kit {

void Door::write(std::string_view text, const TextOptions& options) {
  output::showText(kit_, text, options);
}

void Door::write(const Markup& text, const TextOptions& options) {
  output::showText(kit_, text, options);
}

void Door::say(std::string_view text, const TextOptions& options) {
  TextOptions ended = options;
  ended.newLine = true;
  write(text, ended);
}

void Door::say(const Markup& text, const TextOptions& options) {
  TextOptions ended = options;
  ended.newLine = true;
  write(text, ended);
}

Input Door::readKey(int timeoutSeconds) {
  // A hot key needs no Enter, and none is echoed as a line end after it.
  kit_.ds.suppressInputNewLine = 1;
  return door::getInput(kit_, 1, timeoutSeconds, output::kWhite, output::kBlack);
}

Input Door::readLine(int maxLength, int timeoutSeconds, int fgColor, int bgColor) {
  return door::getInput(kit_, maxLength, timeoutSeconds, fgColor, bgColor);
}

void Door::clearScreen() { output::clearScreen(kit_, 0); }

void Door::showFile(const std::string& fileName) { door::showFile(kit_, fileName); }

void Door::pressEnter() { door::pressEnter(kit_); }

const std::string& Door::callerName() const { return kit_.ds.userName; }

int Door::minutesLeft() const { return kit_.ds.timeLeftMinutes; }

void Door::leave() { door::exitDoor(kit_, "Y"); }

namespace {

void openAndRun(output::Kit& kit, const Identity& identity,
                const std::function<void(Door&)>& visit) {
  auto& ds = kit.ds;
  ds.programName = identity.name;
  ds.programVersion = identity.version;
  ds.programFileBase = identity.fileBase;
  ds.keyboardTimeoutSeconds = identity.keyboardTimeoutSeconds;
  door::startDoor(kit);
  door::detectAnsi(kit);
  Door door(kit);
  visit(door);
  door.leave();
}

}  // namespace

int run(int argc, char** argv, const Identity& identity, const std::function<void(Door&)>& visit) {
  try {
    platform::installSignalHandlers();
    dropfiles::DoorState ds;
    ds.commandTail = door::commandTailFrom(argc, argv);

    platform::Terminal terminal;
    platform::SystemClock clock;
    platform::SystemEnvironment environment;
    // The console is the sysop's only when the sysop says so: the LOCAL game, or a console
    // named in the environment; the same rule as the game's own start.
    using Start = platform::SysopConsole::Start;
    const platform::SysopConsole sysopConsole(
        dropfiles::startedLocal(ds) ? Start::kLocalGame : Start::kVisit, environment);
    const bool named = sysopConsole.kind() == platform::SysopConsole::Kind::kNamed;
    platform::Terminal namedTerminal(named ? sysopConsole.fd() : -1, named ? sysopConsole.fd() : -1,
                                     platform::localeIsUtf8());
    platform::SerialLine line(environment, terminal, clock);
    platform::TerminalConsole console(named ? namedTerminal : terminal, clock,
                                      named ? sysopConsole.path() : std::string());
    if (sysopConsole.kind() == platform::SysopConsole::Kind::kNone) console.detach();
    platform::PollWaiter waiter(line, console, clock);
    platform::SystemShell shell(console, sysopConsole.shellOffered(),
                                named ? sysopConsole.fd() : -1);
    platform::SystemFileSystem files;
    platform::Platform sys{clock, line, console, waiter, environment, shell, files};

    output::Kit kit{ds, sys};
    if (!sysopConsole.refusal().empty()) output::logRefusal(kit, sysopConsole.refusal());
    try {
      openAndRun(kit, identity, visit);
    } catch (const errors::KitError& e) {
      door::handBackAfterFailure(kit);
      output::reportError(kit, e);
    } catch (const platform::IoError& e) {
      door::handBackAfterFailure(kit);
      output::reportError(kit, errors::kitErrorFrom(e, 0));
    }
    return 0;
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace kit
