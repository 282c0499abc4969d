/*
 * Runs the carrier handler inside the polling call, once enabled and installed.
 */
#include "output/kit.h"

namespace output {

void pollCarrierEvent(Kit& kit) {
  if (kit.carrierEventEnabled && kit.carrierHandler && kit.sys.line.carrierEventRaised())
    kit.carrierHandler();
}

}  // namespace output
