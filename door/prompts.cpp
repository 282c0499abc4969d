// Placeholder until the real routine lands.
#include "door/prompts.h"

#include "door/input.h"

namespace door {

void pressEnter(output::Kit& kit) { getInput(kit, 1, 0, 10, 0); }
void pressEnterOrExit(output::Kit& kit) { getInput(kit, 1, 0, 10, 0); }
void showFile(output::Kit&, const std::string&) {}

}  // namespace door
