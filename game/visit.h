#pragma once

#include "output/kit.h"

namespace game {

// The whole life of one program run: the RESET command, or one caller's visit from the door
// start-up to the door exit. Never returns; the program ends by platform::ProgramEnd.
[[noreturn]] void runVisit(output::Kit& kit);

}  // namespace game
