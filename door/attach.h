#pragma once

#include "output/kit.h"

namespace door {

// Lets the sysop attach to this visit from the console program: listens on nodes/N.sock in
// the door directory for the visit's node. Nothing listens when the kit has no attach point,
// when nodes/ is not the door user's own, or when a live visit already answers there.
void openAttachPoint(output::Kit& kit);

}  // namespace door
