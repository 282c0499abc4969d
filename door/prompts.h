#pragma once

#include <string>

#include "door/input.h"
#include "output/kit.h"

namespace door {

// Both ask on row 23 and return the key typed (also left in ds.inputText).
Input pressEnter(output::Kit& kit);
Input pressEnterOrExit(output::Kit& kit);
// Shows a screen file from row 1, column 1, page by page, without clearing the screen first.
void showFile(output::Kit& kit, const std::string& fileName);

}  // namespace door
