// Placeholder until the real routine lands.
#include "output/screen_control.h"

namespace output {

void clearScreen(Kit& kit, int&) {
  kit.ds.cursorRow = 1;
  kit.ds.cursorColumn = 1;
}
void clearToEol(Kit&, int, int, int) {}

}  // namespace output
