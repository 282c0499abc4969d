/*
 * Makes, finds and removes local stream sockets, and moves bytes over them. A listener goes
 * through listenAt(), which probes the path with connectTo() before it binds, and then
 * acceptPeer() for each caller; a console finds a path with socketsIn() and reaches it with
 * connectTo(). No state is kept between calls: descriptors are handed to the caller, who closes
 * them, and errno carries the reason from connectTo() to listenAt().
 */
#include "platform/unix_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool addressOf(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A path as long as sun_path would leave no room for the closing zero that memset put there. An
  // empty one is refused too, as a zero first byte means an abstract address on Linux.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int newSocket(bool nonBlocking) {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}

bool isSocket(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

bool ownPrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // A directory that was there already is judged, not changed: mode 0755 passes, 0775 fails
  // because its group could write. lstat sees a link as a link, so S_ISDIR turns it down.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

ListenOutcome listenAt(const std::string& path, int& fd) {
  fd = -1;
  sockaddr_un address{};
  if (!addressOf(path, address)) return ListenOutcome::kFailed;
  if (isSocket(path)) {
    const int probe = connectTo(path);
    if (probe >= 0) {
      ::close(probe);
      return ListenOutcome::kInUse;
    }
    // Only a socket nobody listens on is stale; anything else is left as it is.
    if (errno != ECONNREFUSED) return ListenOutcome::kFailed;
    ::unlink(path.c_str());
  }
  const int s = newSocket(true);
  if (s < 0) return ListenOutcome::kFailed;
  // The mode is set as the socket is made, so there is no moment at which it is open to all.
  const mode_t before = ::umask(0177);
  const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(before);
  if (bound != 0 || ::listen(s, 8) != 0) {
    ::close(s);
    // bind gives EADDRINUSE for whatever occupies the path, a plain file included, as well as for
    // a socket made there since the probe.
    return errno == EADDRINUSE ? ListenOutcome::kInUse : ListenOutcome::kFailed;
  }
  fd = s;
  return ListenOutcome::kListening;
}

int acceptPeer(int listenFd, uid_t& peerUid) {
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return -1;
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials) {
    ::close(fd);
    return -1;
  }
  peerUid = credentials.uid;
  return fd;
}

uid_t ownUserId() { return ::geteuid(); }

int connectTo(const std::string& path) {
  sockaddr_un address{};
  if (!addressOf(path, address)) return -1;
  const int fd = newSocket(false);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may change errno, and listenAt() needs the one from connect: ECONNREFUSED is what
    // marks a stale socket.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool sendNow(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_DONTWAIT keeps this from blocking on a blocking descriptor too. When a later round
    // fails, the bytes of the earlier ones have already gone out.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool waitReadable(const int* fds, short* revents, size_t count, int timeoutMs) {
  pollfd set[16];
  // At most 16 descriptors are watched, and revents is filled for those alone. A timeout returns
  // true with every one of them 0.
  count = std::min<size_t>(count, 16);
  for (size_t i = 0; i < count; ++i) set[i] = {fds[i], POLLIN, 0};
  const int ready = ::poll(set, static_cast<nfds_t>(count), timeoutMs);
  for (size_t i = 0; i < count; ++i) revents[i] = ready > 0 ? set[i].revents : 0;
  return ready >= 0;
}

bool terminalSize(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool enterDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

void closeDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

void removeSocket(const std::string& path) {
  if (isSocket(path)) ::unlink(path.c_str());
}

std::vector<std::string> socketsIn(const std::string& directory, std::string_view suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // The name must be longer than the suffix, so an entry that is the bare suffix does not count.
    if (name.size() > suffix.size() && name.ends_with(suffix) && isSocket(directory + "/" + name))
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace platform
