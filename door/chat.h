#pragma once

#include "output/kit.h"

namespace door {

// The sysop's two-way chat, run inside the current input; ends on the local Esc key and gives
// the chat's minutes back to the caller.
void runChat(output::Kit& kit);

// Whole clock minutes from one minute of the day to another, counted across midnight.
int minutesBetween(int fromMinuteOfDay, int toMinuteOfDay);

}  // namespace door
