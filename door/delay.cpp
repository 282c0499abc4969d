/*
 * Turns whole seconds into one millisecond pause of the kit's waiter.
 */
#include "door/delay.h"

namespace door {

void delaySeconds(output::Kit& kit, int seconds) {
  if (seconds > 0) kit.sys.waiter.pause(seconds * 1000);
}

}  // namespace door
