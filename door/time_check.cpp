// Placeholder until the real routine lands.
#include "door/time_check.h"

namespace door {

int32_t secondsOfDay(const output::Kit& kit) {
  auto t = kit.sys.clock.now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}
void checkTime(output::Kit&, int32_t&) {}
void refreshStatusByClock(output::Kit&) {}

}  // namespace door
