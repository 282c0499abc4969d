// Placeholder until the real routine lands.
#include "output/status_line.h"

namespace output {

void computeMinutes(Kit&) {}
void statusLine(Kit& kit, int&) { computeMinutes(kit); }
void toggleStatusHelp(Kit&) {}

}  // namespace output
