#include "kit/door.h"

#include "door/exit.h"
#include "door/prompts.h"
#include "door/start.h"
#include "door/system_kit.h"
#include "output/screen_control.h"
#include "platform/signals.h"
#include "platform/sysop_console.h"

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

    // The console is the sysop's only when the sysop says so: the LOCAL game, or a console
    // named in the environment; the same rule as the game's own start.
    using Start = platform::SysopConsole::Start;
    door::SystemKit machine(ds, dropfiles::startedLocal(ds) ? Start::kLocalGame : Start::kVisit);
    machine.run([&](output::Kit& kit) { openAndRun(kit, identity, visit); });
    return 0;
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace kit
