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

// The steps of startDoor that stand on their own.

// This platform stands in for DOS 3.3 and later.
void getDosVersion(int& major, int& minor);

// Refuses a DOS older than 3 (a message on the local screen, then exitDoor("N")); returns
// for any later one.
void checkDosVersion(output::Kit& kit, int major);

// Once the record is filled: the first name, local or remote mode, the line opened with the
// carrier event armed, the sysop keys' right and the cleared screen.
void completeStartDoor(output::Kit& kit);

}  // namespace door
