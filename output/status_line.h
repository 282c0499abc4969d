#pragma once

#include "output/kit.h"

namespace output {

// The minute figures: nowMinuteOfDay, minutesInDoor, minutesUsed, timeLeftMinutes.
void computeMinutes(Kit& kit);

// mode 1 draws everything, 2 the time figures only; the caller's variable becomes 1 when the
// key legend was showing.
void statusLine(Kit& kit, int& mode);
inline void statusLine(Kit& kit, int&& mode) { statusLine(kit, mode); }
void toggleStatusHelp(Kit& kit);

}  // namespace output
