#include "platform/poll_waiter.h"

#include <poll.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/signals.h"

namespace platform {

namespace {

// The attach point's listening socket and the consoles attached through it.
constexpr size_t kWatchedMax = 9;

}  // namespace

PollWaiter::PollWaiter(Line& line, Console& console, const Clock& clock)
    : line_(line), console_(console), clock_(clock) {}

void PollWaiter::waitForInput(int timeoutMs) {
  line_.forgetPolled();
  console_.forgetQuiet();
  // The console's copy of what the caller was just sent goes out before the door sleeps.
  console_.flush();
  // A hang-up that came since the caller's loop last looked ends the wait at once; from here
  // on the signal pipe wakes the poll, so no signal is left waiting for the next wake-up.
  if (console_.keyPending() || line_.bytesBuffered() || hangupSignalled()) return;
  int timeout = timeoutMs;
  const int settle = console_.msUntilKeySettles();
  if (settle >= 0 && (timeout < 0 || settle < timeout)) timeout = settle;
  pollfd fds[3 + kWatchedMax] = {{line_.pollFd(), POLLIN | POLLRDHUP, 0},
                                 {console_.inputFd(), POLLIN, 0},
                                 {signalFd(), POLLIN, 0}};
  int watched[kWatchedMax];
  const size_t extra = console_.watchedFds(watched, kWatchedMax);
  for (size_t i = 0; i < extra; ++i) fds[3 + i] = {watched[i], POLLIN, 0};
  // An interrupted poll just returns early; the caller's loop looks again.
  if (::poll(fds, static_cast<nfds_t>(3 + extra), timeout) < 0) return;
  // What the poll saw stands until the next wait, so the pass that follows asks the kernel
  // nothing more: an idle caller costs one system call for each wake-up, and a key one read.
  if (fds[0].fd >= 0) line_.notePolled(fds[0].revents);
  if (fds[1].revents == 0) console_.noteQuiet();
  if (extra > 0) {
    short revents[kWatchedMax];
    for (size_t i = 0; i < extra; ++i) revents[i] = fds[3 + i].revents;
    console_.noteWatched(revents, extra);
  }
}

void PollWaiter::waitForCaller(int timeoutMs) {
  line_.forgetPolled();
  console_.flush();
  if (line_.bytesBuffered() || hangupSignalled()) return;
  pollfd fds[2] = {{line_.pollFd(), POLLIN, 0}, {signalFd(), POLLIN, 0}};
  ::poll(fds, 2, timeoutMs);
}

void PollWaiter::pause(int ms) {
  line_.forgetPolled();
  console_.forgetQuiet();
  console_.flush();
  const int64_t end = clock_.monotonicMs() + ms;
  for (;;) {
    if (line_.hangupSignalled() || line_.carrierLost()) return;
    const int64_t left = end - clock_.monotonicMs();
    if (left <= 0) return;
    // Only the end of the line wakes the pause, not what the caller types meanwhile (poll
    // reports a hang-up and an error whatever it is asked; a socket's end of file is RDHUP).
    pollfd fds[2] = {{signalFd(), POLLIN, 0}, {line_.pollFd(), POLLRDHUP, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(left));
    if (ready == 0 || fds[1].revents != 0) return;
  }
}

}  // namespace platform
