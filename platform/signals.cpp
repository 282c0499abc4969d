// Placeholder until the real handlers land.
#include "platform/signals.h"

namespace platform {

void installSignalHandlers() {}
bool hangupSignalled() { return false; }
int signalFd() { return -1; }

}  // namespace platform
