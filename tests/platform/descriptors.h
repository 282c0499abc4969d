#pragma once

// Pseudo-terminal pairs, pipes and timed reads for the tests of the platform layer.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace testing_support {

inline int64_t nowMs() { return platform::SystemClock().monotonicMs(); }

// A pseudo-terminal: the master end plays the caller's modem, the slave end is the door's
// device, reached by its path. The test keeps a slave descriptor of its own to look at the
// device's settings.
struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string path;

  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    path = ptsname(master);
    slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PtyPair() {
    closeMaster();
    if (slave >= 0) ::close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  void closeMaster() {
    if (master >= 0) ::close(master);
    master = -1;
  }
};

struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe() {
    int ends[2];
    if (::pipe(ends) == 0) {
      readEnd = ends[0];
      writeEnd = ends[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void closeRead() {
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
  }
  void closeWrite() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
};

inline void writeAllTo(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Reads until `count` bytes came or `ms` passed; with count 0, whatever comes within ms.
inline std::string readFor(int fd, size_t count, int ms = 2000) {
  std::string got;
  const int64_t end = nowMs() + ms;
  while (count == 0 || got.size() < count) {
    const int64_t left = end - nowMs();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    if ((p.revents & POLLIN) == 0) break;
    char chunk[4096];
    const size_t want = count == 0 ? sizeof chunk : std::min(sizeof chunk, count - got.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

inline std::string allBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

}  // namespace testing_support
