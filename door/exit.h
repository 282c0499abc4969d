#pragma once

#include <string>

#include "output/kit.h"

namespace door {

// Farewell when farewell is "Y" (any case), the drop file written back by its kind, the line
// closed, exit status 0. Never returns.
[[noreturn]] void exitDoor(output::Kit& kit, const std::string& farewell);

// The carrier event's handler. Never returns.
[[noreturn]] void carrierLost(output::Kit& kit);

}  // namespace door
