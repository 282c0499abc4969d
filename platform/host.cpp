#include "platform/host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/temporary_name.h"
#include "platform/files.h"

namespace platform {

namespace {

// A new file of the text with the mode, at a fresh temporary name; the name.
std::string writeTemporary(const std::string& path, const std::string& text, mode_t mode) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = temporaryNameFor(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw IoError(errno, "creating", path);
  // The mode asked for, whatever the umask took away or left.
  (void)!::fchmod(fd, mode);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || ::fsync(fd) != 0) {
      const int e = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      throw IoError(e, "writing", path);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw IoError(e, "writing", path);
  }
  return temp;
}

}  // namespace

bool SystemHost::processRunning(long pid) const {
  if (pid <= 0) return true;
  return !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

long SystemHost::ownPid() const { return ::getpid(); }

namespace {

// The temporary, whole and flushed, linked to its name: the name appears with all of its bytes
// or not at all, and never over a file already there.
bool linkNew(const std::string& path, const std::string& text, mode_t mode) {
  const std::string temp = writeTemporary(path, text, mode);
  const int linked = ::link(temp.c_str(), path.c_str());
  const int e = errno;
  ::unlink(temp.c_str());
  if (linked == 0) return true;
  if (e == EEXIST) return false;
  throw IoError(e, "creating", path);
}

}  // namespace

bool SystemHost::createFlag(const std::string& path, const std::string& text) {
  return linkNew(path, text, 0644);
}

bool SystemHost::createPrivateFile(const std::string& path, const std::string& bytes) {
  return linkNew(path, bytes, 0600);
}

bool SystemHost::openToOthers(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & 077) != 0;
}

}  // namespace platform
