/*
 * Carries a play from its start screens to the end of the visit. runPlay sets up the state and
 * passes it to playTurns, which reads one command at a time and lets playDay change the cash, cost
 * and days. The all-time high is read before the first command and kept for finishPlay. A busted
 * play goes to bust, which does not return, so finishPlay is reached only after kFinished.
 */
#include "game/play.h"

#include <string>

#include "door/delay.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/prompts.h"
#include "game/high_scores.h"
#include "game/number_text.h"
#include "game/play_day.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "text/text_number.h"

namespace game {

namespace {

// The command key, in capitals; a time-out ("-1") or an empty answer is no command.
std::string askCommand(output::Kit& kit) {
  output::showText(kit, "     ", {.bgColor = output::kBrown, .row = 20, .column = 64});
  output::showText(kit, "> ", {.bgColor = output::kBrown, .blink = true, .row = 20, .column = 64});
  door::getInput(kit, 1, 240, 15, 6);
  output::showText(kit, "     ", {.bgColor = output::kBrown, .row = 20, .column = 64});
  return text::upperCase(kit.ds.inputText);
}

void showHelp(output::Kit& kit) {
  output::clearScreen(kit, 0);
  door::showFile(kit, "spz18.dat");
  door::pressEnter(kit);
}

}  // namespace

Money showStartScreens(output::Kit& kit, const SysopConfig& config) {
  output::clearScreen(kit, 0);
  door::showFile(kit, "spz1.dat");
  door::pressEnter(kit);
  const Money allTimeHighAmount = readHighScore(kit.sys.files).amount;
  output::clearScreen(kit, 0);
  door::showFile(kit, "spz2.dat");
  // numberText puts a blank before a positive number; untrimmed, it would leave two blanks after
  // the game's name.
  output::showText(
      kit,
      "You may play SPRIZZLE " + text::trimBlanks(numberText(config.playsPerDay)) + " times today!",
      {.fgColor = output::kYellow, .blink = true, .row = 4, .column = 1, .centered = true});
  door::pressEnter(kit);
  return allTimeHighAmount;
}

PlayEnd playTurns(output::Kit& kit, PlayState& state, Random& random) {
  showStatusScreen(kit, state);
  for (;;) {
    // Cash equal to the cost still plays on. A cost rise at the end of a day can bust the player
    // here, but the last day returns through playDay below, however little cash is left.
    if (state.cash < state.costPerCup) return PlayEnd::kBusted;
    // playDay reports the end only at exactly 0; a count that steps over it, such as 0.5 to -0.5,
    // ends here.
    if (state.daysLeft < 0) return PlayEnd::kFinished;
    const std::string command = askCommand(kit);
    if (command == "N") {
      if (playDay(kit, state, random)) return PlayEnd::kFinished;
    } else if (command == "R") {
      // A caller who asks again before the last redraw reached them gets no second copy.
      if (!kit.sys.line.outputUnsent()) showStatusScreen(kit, state);
    } else if (command == "H") {
      // Help clears the whole screen, so the status has to be drawn again.
      showHelp(kit);
      showStatusScreen(kit, state);
    } else if (command == "V") {
      viewHighScore(kit);
      showStatusScreen(kit, state);
    } else if (command == "Q") {
      // Quitting counts as finished, so the cash in hand still goes to finishPlay.
      return PlayEnd::kFinished;
    }
  }
}

void bust(output::Kit& kit) {
  output::clearScreen(kit, 0);
  showClosedStand(kit);
  output::showAlarm(kit, "You're BUSTED! Try again later.....");
  door::delaySeconds(kit, 3);
  door::exitDoor(kit, "Y");
}

void runPlay(output::Kit& kit, const SysopConfig& config, Random& random) {
  PlayState state;
  state.daysLeft = config.daysPerPlay;
  const Money allTimeHighAmount = showStartScreens(kit, config);
  if (playTurns(kit, state, random) == PlayEnd::kBusted) bust(kit);
  finishPlay(kit, config, state.cash, allTimeHighAmount);
}

}  // namespace game
