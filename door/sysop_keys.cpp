// Placeholder until the real routine lands.
#include "door/sysop_keys.h"

namespace door {

void runSysopKey(output::Kit&, int) {}

}  // namespace door
