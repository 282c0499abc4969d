// Placeholder until the real waiter lands.
#include "platform/poll_waiter.h"

#include <poll.h>

namespace platform {

PollWaiter::PollWaiter(Line& line, Console& console) : line_(line), console_(console) {}
void PollWaiter::waitForInput(int timeoutMs) { ::poll(nullptr, 0, timeoutMs); }
void PollWaiter::pause(int ms) { ::poll(nullptr, 0, ms); }

}  // namespace platform
