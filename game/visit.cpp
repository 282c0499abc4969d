// Placeholder until the real routine lands.
#include "game/visit.h"

#include "door/exit.h"
#include "door/start.h"

namespace game {

void runVisit(output::Kit& kit) {
  door::startDoor(kit);
  door::exitDoor(kit, "Y");
}

}  // namespace game
