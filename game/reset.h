#pragma once

#include "output/kit.h"

namespace game {

// The sysop's RESET: every game file re-initialised, messages on the local console only;
// ends the program with status 0.
[[noreturn]] void resetAll(output::Kit& kit);

// The first visit of a new month: a notice, maint.dat with today's date and month, the
// top-ten list deleted; the visit goes on.
void newMonthReset(output::Kit& kit);

}  // namespace game
