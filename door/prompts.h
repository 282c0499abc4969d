#pragma once

#include <string>

#include "output/kit.h"

namespace door {

void pressEnter(output::Kit& kit);
void pressEnterOrExit(output::Kit& kit);
// Shows a screen file from row 1, column 1, page by page, without clearing the screen first.
void showFile(output::Kit& kit, const std::string& fileName);

}  // namespace door
