#pragma once

#include "output/kit.h"

namespace door {

// Runs the sysop key with this key code, if it is one; any other code does nothing.
void runSysopKey(output::Kit& kit, int keyCode);

}  // namespace door
