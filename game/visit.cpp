#include "game/visit.h"

#include "door/attach.h"
#include "door/delay.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/start.h"
#include "game/game_file_error.h"
#include "game/game_files.h"
#include "game/high_scores.h"
#include "game/play.h"
#include "game/random.h"
#include "game/reset.h"
#include "game/visit_files.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "text/text_number.h"

namespace game {

void setIdentity(dropfiles::DoorState& ds) {
  ds.programName = "Sprizzle!";
  ds.programVersion = " v3.30";
  ds.programFileBase = "SPRZL33";
  ds.keyboardTimeoutSeconds = 240;
}

double seedSeconds(const platform::WallTime& now) {
  return now.hour * 3600.0 + now.minute * 60.0 + now.second + now.nanosecond / 1e9;
}

void terminalGate(output::Kit& kit) {
  if (kit.ds.ansiTerminal != 0) return;
  output::clearScreen(kit, 0);
  output::showText(kit, "This Door requires ANSI.SYS compatibility!",
                   {.row = 1, .column = 1, .newLine = true});
  output::showText(kit, "Returning you to the BBS", {.row = 2, .column = 1, .newLine = true});
  door::delaySeconds(kit, 3);
  door::exitDoor(kit, "Y");
}

void colorGate(output::Kit& kit) {
  if (kit.ds.ansiColor != 0) return;
  output::showText(kit, "You will need to be in Color Mode to use Sprizzle!",
                   {.bell = true, .row = 10, .column = 1, .newLine = true, .centered = true});
  output::showText(kit, "Type Y to switch to Color or N to return to BBS [Y/n] > ",
                   {.row = 12, .column = 1, .centered = true});
  if (text::upperCase(door::getInput(kit, 1, 180, 15, 0).text) == "N") door::exitDoor(kit, "Y");
  // Any other answer, no answer and the time-out alike switch colour on.
  kit.ds.ansiColor = -1;
}

void runVisit(output::Kit& kit) {
  if (text::upperCase(kit.ds.commandTail) == "RESET") resetAll(kit);

  // Before the start-up, which could already leave a GTWICK.ERR behind.
  requireDoorDirectory(kit.sys.files);
  setIdentity(kit.ds);
  // For GTUSER.BBS the start-up itself takes the port and node from the configuration file;
  // the game reads nothing of its own there.
  door::startDoor(kit);
  // Seeded once the caller's first byte is out: it does not decide that byte.
  SeededRandom random(seedSeconds(kit.sys.clock.now()));
  door::openAttachPoint(kit);
  door::detectAnsi(kit);
  terminalGate(kit);
  colorGate(kit);

  VisitRecord visit;
  try {
    visit = recordVisit(kit);
  } catch (const DirectoryBusy&) {
    turnAwayBusy(kit, "the visit of " + kit.ds.userName + " was turned away");
  }
  // The directory lock is released by now: the refusals and the play wait on the caller.
  if (visit.admission == Admission::kOutOfPlays) {
    showClosedStand(kit);
    output::showText(kit, "Sorry, you are out of plays for today! Try again tommorrow.",
                     {.bell = true, .row = 1, .column = 1, .centered = true});
    door::delaySeconds(kit, 3);
    door::exitDoor(kit, "Y");
  }
  if (visit.admission == Admission::kRoundFull) {
    output::clearScreen(kit, 0);
    showClosedStand(kit);
    output::showText(kit, "This round is full! Try again at the first of the month!",
                     {.fgColor = output::kRed,
                      .blink = true,
                      .bell = true,
                      .row = 1,
                      .column = 1,
                      .centered = true});
    door::delaySeconds(kit, 4);
    door::exitDoor(kit, "Y");
  }
  runPlay(kit, visit.config, random);
}

}  // namespace game
