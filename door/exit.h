#pragma once

#include <string>

#include "output/kit.h"

namespace door {

// Farewell when farewell is "Y" (any case), the drop file written back by its kind, the line
// closed, exit status 0. Never returns.
[[noreturn]] void exitDoor(output::Kit& kit, const std::string& farewell);

// After a failure that ends the program: the drop file written back, when it was read and no
// write-back was begun yet, so that the BBS still learns the time used. A failure of the
// write-back itself is passed over: the first failure is the one reported.
void handBackAfterFailure(output::Kit& kit);

// The carrier event's handler. Never returns.
[[noreturn]] void carrierLost(output::Kit& kit);

}  // namespace door
