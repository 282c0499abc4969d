// Placeholder until the real routine lands.
#include "door/serial.h"

namespace door {

void delaySeconds(output::Kit& kit, int seconds) {
  if (seconds > 0) kit.sys.waiter.pause(seconds * 1000);
}
Cell localBackspace(output::Kit&, int row, int column) { return {row, column}; }
void getDosVersion(int& major, int& minor) {
  major = 3;
  minor = 30;
}

}  // namespace door
