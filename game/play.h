#pragma once

// One play: the start screens, then commands from the status screen until the play ends.

#include "game/economy.h"
#include "game/game_files.h"
#include "game/random.h"
#include "output/kit.h"

namespace game {

// spz1.dat and spz2.dat; returns the all-time high amount read between them.
Money showStartScreens(output::Kit& kit, const SysopConfig& config);

enum class PlayEnd { kFinished, kBusted };
// From the status screen, commands until the play ends.
PlayEnd playTurns(output::Kit& kit, PlayState& state, Random& random);

// The bankrupt player leaves the door; no score is recorded.
[[noreturn]] void bust(output::Kit& kit);

// One play of business days from the status screen; ends the visit itself.
[[noreturn]] void runPlay(output::Kit& kit, const SysopConfig& config, Random& random);

}  // namespace game
