#pragma once

#include "output/kit.h"

namespace output {

// The minute figures: nowMinuteOfDay, minutesInDoor, minutesUsed, timeLeftMinutes.
void computeMinutes(Kit& kit);

// mode 1 draws everything, 2 the time figures only; the caller's variable becomes 1 when the
// key legend was showing.
void statusLine(Kit& kit, int& mode);
inline void statusLine(Kit& kit, int&& mode) { statusLine(kit, mode); }
void toggleStatusHelp(Kit& kit);
// True when a status line reaches a screen: there is a console and its display is on.
bool statusLineShown(const Kit& kit);

// Rows 24 and 25 of the local screen as 80 blanks each, black on light grey; the caller opens
// the text window to row 25 first.
void blankStatusRows(Kit& kit);

}  // namespace output
