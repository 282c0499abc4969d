#pragma once

#include <string>

#include "output/kit.h"

namespace game {

// The sysop's RESET: every game file re-initialised, messages on the local console only;
// ends the program with status 0.
[[noreturn]] void resetAll(output::Kit& kit);

// The files of a new monthly round: the top-ten list deleted. The caller holds the game
// directory's lock and records the new month in maint.dat after it, as the daily maintenance's
// last write.
void newMonthReset(output::Kit& kit);
// The notice of a new round, shown to the caller once the lock is released.
void announceNewMonth(output::Kit& kit);

// The month number of a date mm-dd-yyyy, from its first two characters.
float monthOf(const std::string& date);

}  // namespace game
