#pragma once

#include "dropfiles/door_state.h"
#include "output/kit.h"
#include "platform/clock.h"

namespace game {

// The whole life of one program run: the RESET command, or one caller's visit from the door
// start-up to the door exit. Never returns; the program ends by platform::ProgramEnd.
[[noreturn]] void runVisit(output::Kit& kit);

// The game's name, version, file base and keyboard time-out, for the door kit's start-up.
void setIdentity(dropfiles::DoorState& ds);

// Seconds since midnight with the clock's fraction: the random generator's seed.
double seedSeconds(const platform::WallTime& now);

// Without an ANSI terminal the caller is sent back to the BBS.
void terminalGate(output::Kit& kit);
// A caller without colour may switch it on; only "N" goes back to the BBS.
void colorGate(output::Kit& kit);

}  // namespace game
