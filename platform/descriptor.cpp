/*
 * Polls, reads and writes raw descriptors and tells what kind of thing each one is. The two read
 * functions share one way of judging a result: readAvailable polls with a zero timeout and hands
 * over to readReady, which a caller may also use directly after its own poll. Writing loops
 * between trying the descriptor and sleeping until it has room. No state is kept between calls,
 * and no descriptor is closed here.
 */
#include "platform/descriptor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace platform {

namespace {

// How long one wait for a full descriptor lasts before stop() is asked again, so that a
// carrier that drops without a hang-up still ends the wait.
constexpr int kWriteWaitMs = 500;

}  // namespace

ReadOutcome readAvailable(int fd, char* buffer, size_t size, size_t& got) {
  got = 0;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return ReadOutcome::kNothing;
  // Input is tested before hang-up, so bytes still queued when the other side leaves are read
  // before kEnded is reported.
  if ((p.revents & POLLIN) == 0)
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? ReadOutcome::kEnded
                                                             : ReadOutcome::kNothing;
  return readReady(fd, buffer, size, got);
}

ReadOutcome readReady(int fd, char* buffer, size_t size, size_t& got) {
  got = 0;
  const ssize_t n = ::read(fd, buffer, size);
  if (n > 0) {
    got = static_cast<size_t>(n);
    return ReadOutcome::kData;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return ReadOutcome::kNothing;
  return ReadOutcome::kEnded;
}

WriteOutcome writeAll(int fd, std::string_view bytes, const std::function<bool()>& stop,
                      int64_t stallMs, const std::function<int64_t()>& nowMs, bool socket) {
  int64_t lastProgress = -1;
  while (!bytes.empty()) {
    const ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                             : ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      lastProgress = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (stop()) return WriteOutcome::kStopped;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return WriteOutcome::kFailed;
    const int64_t now = nowMs();
    // The stall clock starts at the first refused write and is cleared by any progress. With
    // stallMs 1200 and a full descriptor the sleeps are 500, 500 and 200 ms, then kStalled.
    if (lastProgress < 0) lastProgress = now;
    const int64_t left = stallMs > 0 ? lastProgress + stallMs - now : kWriteWaitMs;
    if (left <= 0) return WriteOutcome::kStalled;
    pollfd p[2] = {{fd, POLLOUT, 0}, {signalFdToWatch(), POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(std::min<int64_t>(left, kWriteWaitMs)));
    if (stop()) return WriteOutcome::kStopped;
  }
  return WriteOutcome::kWritten;
}

bool reportsHangUp(int fd) {
  // POLLRDHUP must be requested; poll reports the other three unasked.
  pollfd p{fd, POLLRDHUP, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) != 0;
}

bool sameOpenFile(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (a < 0 || b < 0 || fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev) return true;
  // /dev/tty has its own inode and device number, so the tests above miss it; tcgetsid succeeds
  // only on the process's controlling terminal.
  return isatty(a) == 1 && isatty(b) == 1 && tcgetsid(a) >= 0 && tcgetsid(b) >= 0;
}

bool isSocket(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool isSocketOrTerminal(int fd) { return isSocket(fd) || isatty(fd) == 1; }

}  // namespace platform
