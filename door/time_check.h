#pragma once

#include <cstdint>

#include "output/kit.h"

namespace door {

// hours x 3600 + minutes x 60 + seconds of the wall clock.
int32_t secondsOfDay(const output::Kit& kit);

// Keyboard time-out, expired time and the idle port refresh; ends the door through exitDoor
// when the caller may not go on.
void checkTime(output::Kit& kit, int32_t& lastActivity);

// Once per pass of the input loop: time figures when the second is divisible by 30, the whole
// status line when it is divisible by 181.
void refreshStatusByClock(output::Kit& kit);

}  // namespace door
