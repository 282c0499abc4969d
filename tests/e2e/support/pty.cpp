/*
 * Opens pseudo-terminals and moves bytes through them without ever blocking in a read. The master
 * is non-blocking, so readAvailable drains it until nothing is left, and writeAll polls for room
 * until its deadline. Both retry calls that a signal interrupts.
 */
#include "e2e/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace e2e {

namespace {

void setFlag(int fd, int getCommand, int setCommand, int flag) {
  // The flags already set are read first and kept; the command pair chooses descriptor flags or
  // file status flags.
  int flags = ::fcntl(fd, getCommand);
  if (flags < 0 || ::fcntl(fd, setCommand, flags | flag) < 0)
    throw std::system_error(errno, std::generic_category(), "fcntl");
}

}  // namespace

Pty openPty(int rows, int columns, bool raw) {
  Pty pty;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (::openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0)
    throw std::system_error(errno, std::generic_category(), "openpty");
  char name[256];
  if (::ttyname_r(pty.slave, name, sizeof name) != 0)
    throw std::system_error(errno, std::generic_category(), "ttyname_r");
  pty.slavePath = name;
  setFlag(pty.master, F_GETFD, F_SETFD, FD_CLOEXEC);
  // A slave copy leaking into a started program would keep the terminal open and hold back the end
  // that readAvailable reports.
  setFlag(pty.slave, F_GETFD, F_SETFD, FD_CLOEXEC);
  setFlag(pty.master, F_GETFL, F_SETFL, O_NONBLOCK);
  if (raw) {
    termios mode{};
    if (::tcgetattr(pty.slave, &mode) != 0)
      throw std::system_error(errno, std::generic_category(), "tcgetattr");
    ::cfmakeraw(&mode);
    if (::tcsetattr(pty.slave, TCSANOW, &mode) != 0)
      throw std::system_error(errno, std::generic_category(), "tcsetattr");
  }
  return pty;
}

std::vector<char*> execArray(std::vector<std::string>& texts) {
  std::vector<char*> out;
  // The pointers lead into the caller's own strings, so changing or growing that vector afterwards
  // can leave them dangling.
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  // With -1 stored, a second call closes nothing, not even a new file that got the same number.
  fd = -1;
}

bool writeAll(int fd, std::string_view bytes, const Deadline& deadline) {
  while (!bytes.empty()) {
    // A socket whose other end is gone must fail the write, not kill the test with SIGPIPE.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A pseudo-terminal is no socket, so send fails with ENOTSOCK and a plain write takes over.
    if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    // Checked only after an attempt, so bytes that fit at once go out even when the deadline has
    // passed.
    if (deadline.expired()) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, deadline.remainingMs());
  }
  return true;
}

ReadStatus readAvailable(int fd, std::string& into) {
  char buffer[65536];
  ReadStatus status = ReadStatus::kNothing;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      status = ReadStatus::kData;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return status;
    // EIO (or end of file): the last slave descriptor is closed.
    return status == ReadStatus::kData ? ReadStatus::kData : ReadStatus::kEnded;
  }
}

}  // namespace e2e
