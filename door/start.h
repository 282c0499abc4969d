#pragma once

#include <string>

#include "output/kit.h"

namespace door {

// The command tail as DOS delivered it: the arguments joined by single blanks, leading blanks
// removed, letters a-z in upper case.
std::string commandTailFrom(int argc, const char* const* argv);

// Reads the command tail (ds.commandTail), the door configuration file and the drop file,
// opens the caller's line with the carrier event armed and clears the screen. Ends the
// program on the start-up refusals.
void startDoor(output::Kit& kit);

}  // namespace door
