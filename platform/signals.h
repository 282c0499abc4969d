#pragma once

namespace platform {

// SIGHUP, SIGPIPE and SIGTERM count as a lost carrier: the handlers only set a flag and write
// to a self-pipe, and the door acts on it at its next polling point.
// Also ignores SIGXFSZ, as ignoreFileSizeSignal does.
void installSignalHandlers();
// A write past the sysop's limit on the size of files then fails with EFBIG, which is
// handled as a full disk is, instead of killing the program half-way through its files.
void ignoreFileSizeSignal();
bool hangupSignalled();
// Readable once a hang-up or termination signal has arrived; -1 before installation. Made
// by its first call, so that the start-up sends the caller's first byte without it.
int signalFd();
// The signal pipe for a poll, -1 once a signal has come: the pipe then stays readable and
// would only wake every wait at once, while the line already reports the lost carrier.
int signalFdToWatch();

}  // namespace platform
