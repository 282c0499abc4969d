#pragma once

#include "output/kit.h"

namespace output {

// bgColor is reduced in place to 0..7, as the callers' variable.
void clearScreen(Kit& kit, int& bgColor);
inline void clearScreen(Kit& kit, int&& bgColor) { clearScreen(kit, bgColor); }
void clearToEol(Kit& kit, int row, int column, int bgColor);
// Clears the caller's screen, the local one or both and paints the text rows again as the
// door last drew them (kit.mirror), the cursor at the door's cursor position.
void repaintScreen(Kit& kit, bool caller, bool local);

}  // namespace output
