#pragma once

#include "output/kit.h"

namespace door {

// Waits n seconds (n x 18 ticks of the PC's timer); 0 returns at once. A hang-up signal
// cuts the pause short so the door can act on it.
void delaySeconds(output::Kit& kit, int seconds);

}  // namespace door
