#pragma once

#include <string>

#include "output/kit.h"

namespace game {

// The sysop's RESET: every game file re-initialised, messages on the local console only;
// ends the program with status 0.
[[noreturn]] void resetAll(output::Kit& kit);

// The first visit of a new month: a notice, maint.dat with today's date and month, the
// top-ten list deleted; the visit goes on. The caller holds the game directory's lock.
void newMonthReset(output::Kit& kit, const std::string& today);

// The month number of a date mm-dd-yyyy, from its first two characters.
float monthOf(const std::string& date);

}  // namespace game
