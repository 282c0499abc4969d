// Placeholder until the play lands.
#include "game/play.h"

namespace game {

SeededRandom::SeededRandom(double) : state_(1) {}
float SeededRandom::next() { return 0; }
void runPlay(output::Kit&, const SysopConfig&, Random&) { throw platform::ProgramEnd{0}; }

}  // namespace game
