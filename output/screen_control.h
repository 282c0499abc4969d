#pragma once

#include "output/kit.h"

namespace output {

// bgColor is reduced in place to 0..7, as the callers' variable.
void clearScreen(Kit& kit, int& bgColor);
inline void clearScreen(Kit& kit, int&& bgColor) { clearScreen(kit, bgColor); }
void clearToEol(Kit& kit, int row, int column, int bgColor);

}  // namespace output
