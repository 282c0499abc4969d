// The rewrite of a whole file through a temporary beside it, and the clearing of temporaries
// that killed writers left.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/temporary_name.h"

namespace platform {

namespace {

// A temporary is "<file>.tmp.<pid>.<six letters or digits>": the pid tells a later start-up
// whether its writer is still alive, the random tail keeps the name from being guessed.
constexpr const char* kTemporaryMark = ".tmp.";
constexpr size_t kRandomLength = 6;
constexpr const char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string randomTail() {
  unsigned char raw[kRandomLength] = {};
  // Should the kernel refuse, the name is merely guessable: O_EXCL still makes a planted file
  // at it harmless.
  while (::getrandom(raw, sizeof raw, 0) < 0 && errno == EINTR) {
  }
  std::string tail;
  for (unsigned char c : raw) tail += kRandomAlphabet[c % (sizeof kRandomAlphabet - 1)];
  return tail;
}

// The pid of the writer when the name is one of our temporaries, else 0.
pid_t writerOfTemporary(const std::string& name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return 0;
  const std::string rest = name.substr(mark + std::strlen(kTemporaryMark));
  const size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 9) return 0;
  const std::string tail = rest.substr(dot + 1);
  if (tail.size() != kRandomLength) return 0;
  for (char c : tail)
    if (std::string_view(kRandomAlphabet).find(c) == std::string_view::npos) return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The owner and mode the new file takes over, when there is an old one.
struct OldFile {
  bool exists = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0644;
};

OldFile oldFileAt(const std::string& path) {
  struct stat st {};
  // lstat: a link at the path is replaced by a file of our own, and lends it nothing.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

// Owner first: a change of owner clears the set-id bits that the mode then puts back. Either
// may be refused to a process that is not the owner; the file is still written, as ours.
void takeOverOwnerAndMode(int fd, const OldFile& old) {
  if (!old.exists) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_uid != old.owner || st.st_gid != old.group))
    (void)!::fchown(fd, old.owner, old.group);
  (void)!::fchmod(fd, old.mode);
}

}  // namespace

std::string temporaryNameFor(const std::string& path) {
  return path + kTemporaryMark + std::to_string(::getpid()) + "." + randomTail();
}

void SystemFileSystem::replaceAt(const std::string& path, const std::string& dosPath,
                                 const std::string& bytes) {
  const OldFile old = oldFileAt(path);
  std::string temp;
  int fd = -1;
  // O_EXCL|O_NOFOLLOW: nothing planted at the name, a link least of all, is ever opened.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = temporaryNameFor(path);
    fd = openFile(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  old.exists ? (old.mode & 0777) : 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw openError(errno, "creating", dosPath, path);
  try {
    size_t written = 0;
    writeAll(fd, bytes, dosPath, written);
    takeOverOwnerAndMode(fd, old);
    if (syncFile(fd) != 0) throw IoError(errno, "writing", dosPath);
  } catch (...) {
    ::close(fd);
    unlinkFile(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int e = errno;
    unlinkFile(temp.c_str());
    throw IoError(e, "writing", dosPath);
  }
  if (renameFile(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    unlinkFile(temp.c_str());
    throw IoError(e, "replacing", dosPath);
  }
  flushDirectoryOf(path);
}

std::string SystemFileSystem::directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int SystemFileSystem::syncDirectory(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int result = ::fsync(fd);
  const int e = errno;
  ::close(fd);
  errno = e;
  return result;
}

void SystemFileSystem::flushDirectoryOf(const std::string& path) {
  (void)syncDirectory(directoryOf(path).c_str());
}

void SystemFileSystem::writeFileAtomic(const std::string& dosPath, const std::string& bytes) {
  replaceAt(resolvePath(dosPath), dosPath, bytes);
}

void SystemFileSystem::writeThroughLink(const std::string& dosPath, const std::string& bytes) {
  const std::string path = resolvePath(dosPath);
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
    return replaceAt(path, dosPath, bytes);
  // The kernel's rule for links in shared directories: follow one only to a file of the
  // link's own owner, so a planted link cannot aim the write at someone else's file.
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) throw IoError(errno, "following the link", dosPath);
  const std::string targetPath = target;
  ::free(target);
  struct stat st {};
  if (::stat(targetPath.c_str(), &st) != 0) throw IoError(errno, "following the link", dosPath);
  if (st.st_uid != link.st_uid)
    throw IoError(EPERM, "writing", dosPath,
                  "a symbolic link to " + targetPath +
                      ", a file of another owner; not written back (make the link and its "
                      "target belong to one user)");
  replaceAt(targetPath, dosPath, bytes);
}

int SystemFileSystem::removeStaleTemporaries(const std::string& directory) {
  const std::string dir = resolvePath(directory);
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return 0;
  int removed = 0;
  const uid_t self = ::geteuid();
  while (dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    const pid_t writer = writerOfTemporary(name);
    if (writer <= 0 || writer == ::getpid() || !processGone(writer)) continue;
    const std::string path = dir + "/" + name;
    struct stat st {};
    // Only our own leftovers: a file of another user is theirs to clear.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != self) continue;
    if (unlinkFile(path.c_str()) == 0) ++removed;
  }
  ::closedir(listing);
  return removed;
}

}  // namespace platform
