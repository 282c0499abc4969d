#pragma once

namespace platform {

// SIGHUP, SIGPIPE and SIGTERM count as a lost carrier: the handlers only set a flag and write
// to a self-pipe, and the door acts on it at its next polling point.
void installSignalHandlers();
bool hangupSignalled();
// Readable once a hang-up or termination signal has arrived; -1 before installation.
int signalFd();

}  // namespace platform
