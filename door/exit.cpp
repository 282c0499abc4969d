// Placeholder until the real routine lands.
#include "door/exit.h"

namespace door {

void exitDoor(output::Kit&, const std::string&) { throw platform::ProgramEnd{0}; }
void carrierLost(output::Kit& kit) { exitDoor(kit, "N"); }

}  // namespace door
