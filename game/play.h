#pragma once

#include "game/game_files.h"
#include "game/random.h"
#include "output/kit.h"

namespace game {

// One play of business days from the status screen; ends the visit itself.
[[noreturn]] void runPlay(output::Kit& kit, const SysopConfig& config, Random& random);

}  // namespace game
