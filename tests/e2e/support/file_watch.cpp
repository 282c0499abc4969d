/*
 * Turns inotify events for one directory into counts of finished writes, keyed by upper-cased
 * name. The kernel queues events from the moment the constructor adds the watch, so a FileWatch
 * must exist before the write it should see. Queries first drain that queue into the map, and the
 * wait sleeps in poll between queries.
 */
#include "e2e/support/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace e2e {

namespace {

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

FileWatch::FileWatch(const std::string& directory) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "inotify_init1");
  if (::inotify_add_watch(fd_, directory.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    throw std::system_error(errno, std::generic_category(), "inotify_add_watch");
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FileWatch::drain() {
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    // Records vary in length: the header plus len bytes of padded name, so each one tells where
    // the next begins.
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) ++writes_[upper(event->name)];
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

int FileWatch::writesOf(std::string_view name) {
  drain();
  auto found = writes_.find(upper(name));
  return found == writes_.end() ? 0 : found->second;
}

bool FileWatch::waitForWriteOf(std::initializer_list<std::string_view> names,
                               const Deadline& deadline) {
  for (;;) {
    for (std::string_view name : names)
      if (writesOf(name) > 0) return true;
    if (deadline.expired()) return false;
    // An event arriving since the last drain leaves the descriptor readable, so poll returns at
    // once.
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, deadline.remainingMs());
  }
}

}  // namespace e2e
