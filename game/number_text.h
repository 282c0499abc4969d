#pragma once

#include <string>

namespace game {

// A quantity as the game shows it: a blank, or "-" for a negative number, then at most seven
// significant digits, with no zero before the point and no point for a whole number: " 85",
// " .5", "-2.5". A number whose plain form would need more than seven digits is written with
// an exponent: " 1.234568E+07", " 1E-08".
std::string numberText(float value);

}  // namespace game
