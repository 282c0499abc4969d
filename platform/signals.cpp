#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile sig_atomic_t hangup = 0;
int pipeEnds[2] = {-1, -1};
bool installed = false;
bool pipeTried = false;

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
  if (installed) return;
  installed = true;
  ignoreFileSizeSignal();
  struct sigaction action {};
  action.sa_handler = onHangup;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a dead line returns with EINTR so the door can stop.
  action.sa_flags = 0;
  // sigaction fails only for an invalid signal, and these three are fixed.
  for (int signal : {SIGHUP, SIGPIPE, SIGTERM}) sigaction(signal, &action, nullptr);
}

bool hangupSignalled() { return hangup != 0; }

// The pipe is made by the first wait that watches it, not at installation: the caller's first
// byte goes out before it. A signal that came before it is in the pipe from the start.
int signalFd() {
  if (!installed || pipeTried) return pipeEnds[0];
  pipeTried = true;
  // Without the pipe (no descriptors left) a signal still cuts poll short with EINTR; only one
  // that lands just before the poll waits for the next wake-up.
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  pipeEnds[0] = ends[0];
  pipeEnds[1] = ends[1];
  // The handler must see the pipe before the flag is looked at, or a signal between the two
  // would leave the pipe empty.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (hangup != 0) {
    const char byte = 1;
    (void)!::write(pipeEnds[1], &byte, 1);
  }
  return pipeEnds[0];
}

int signalFdToWatch() { return hangupSignalled() ? -1 : signalFd(); }

}  // namespace platform
