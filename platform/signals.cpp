#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile sig_atomic_t hangup = 0;
int pipeEnds[2] = {-1, -1};

// Only async-signal-safe work here: a flag and one byte to the pipe (full pipe: no matter,
// it is readable already).
void onHangup(int) {
  const int savedErrno = errno;
  hangup = 1;
  if (pipeEnds[1] >= 0) {
    const char byte = 1;
    (void)!::write(pipeEnds[1], &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

void ignoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void installSignalHandlers() {
  if (pipeEnds[0] >= 0) return;
  ignoreFileSizeSignal();
  // Without the pipe (no descriptors left) a signal still cuts poll short with EINTR; only one
  // that lands just before the poll waits for the next wake-up.
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  struct sigaction action {};
  action.sa_handler = onHangup;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a dead line returns with EINTR so the door can stop.
  action.sa_flags = 0;
  // sigaction fails only for an invalid signal, and these three are fixed.
  for (int signal : {SIGHUP, SIGPIPE, SIGTERM}) sigaction(signal, &action, nullptr);
}

bool hangupSignalled() { return hangup != 0; }

int signalFd() { return pipeEnds[0]; }

int signalFdToWatch() { return hangupSignalled() ? -1 : signalFd(); }

}  // namespace platform
