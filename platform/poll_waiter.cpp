#include "platform/poll_waiter.h"

#include <poll.h>
#include <time.h>

#include <cstdint>

#include "platform/signals.h"

namespace platform {

namespace {

int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The signal pipe stays readable once a signal has come; by then the line reports the lost
// carrier, and polling the pipe again would only wake every wait at once.
int pendingSignalFd() { return hangupSignalled() ? -1 : signalFd(); }

}  // namespace

PollWaiter::PollWaiter(Line& line, Console& console) : line_(line), console_(console) {}

void PollWaiter::waitForInput(int timeoutMs) {
  if (console_.keyPending() || line_.dataWaiting()) return;
  int timeout = timeoutMs;
  const int settle = console_.msUntilKeySettles();
  if (settle >= 0 && (timeout < 0 || settle < timeout)) timeout = settle;
  pollfd fds[3] = {
      {line_.pollFd(), POLLIN, 0}, {console_.inputFd(), POLLIN, 0}, {pendingSignalFd(), POLLIN, 0}};
  // An interrupted poll just returns early; the caller's loop looks again.
  ::poll(fds, 3, timeout);
}

void PollWaiter::pause(int ms) {
  const int64_t end = monotonicMs() + ms;
  for (;;) {
    if (hangupSignalled()) return;
    const int64_t left = end - monotonicMs();
    if (left <= 0) return;
    pollfd fd{pendingSignalFd(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) == 0) return;
  }
}

}  // namespace platform
