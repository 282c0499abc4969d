#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

IoError::IoError(int errnoValue, std::string operation, std::string path)
    : IoError(errnoValue, std::move(operation), std::move(path), std::strerror(errnoValue)) {}

IoError::IoError(int errnoValue, std::string operation, std::string path, std::string detail)
    : std::runtime_error(operation + " " + path + ": " + detail),
      errno_(errnoValue),
      operation_(std::move(operation)),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

constexpr int kLockRetryMs = 20;

int64_t monotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string findInDirectory(const std::string& directory, const std::string& name) {
  const std::string where = directory.empty() ? "." : directory;
  // The name as written wins whenever it is there: one lookup instead of a listing.
  struct stat st {};
  if (::lstat((where + "/" + name).c_str(), &st) == 0) return name;
  DIR* dir = opendir(where.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  bool exact = false;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, name.c_str()) == 0) {
      exact = true;
      break;
    }
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && found == name) found = entry->d_name;
  }
  closedir(dir);
  return exact ? name : found;
}

// What stands at the path when it is not a regular file, for the message that refuses it.
const char* kindOfSpecialFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

IoError notRegular(const std::string& operation, const std::string& dosPath, mode_t mode) {
  return IoError(ENODEV, operation, dosPath,
                 std::string("not a regular file (") + kindOfSpecialFile(mode) + ")");
}

// Returns the file's size.
off_t refuseUnlessRegular(int fd, const std::string& operation, const std::string& dosPath) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    throw IoError(e, operation, dosPath);
  }
  if (S_ISREG(st.st_mode)) return st.st_size;
  ::close(fd);
  // A directory keeps the C library's own error, which the kit reports as DOS did.
  if (S_ISDIR(st.st_mode)) throw IoError(EISDIR, operation, dosPath);
  throw notRegular(operation, dosPath, st.st_mode);
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A door directory is shared by a group when the sysop made it so: set-group-ID (so that its
// files take its group) and writable by that group. The nodes may then run as several users
// of the group, and each one's files are the others' too.
bool sharedWithGroup(const std::string& directory, gid_t& group) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  group = st.st_gid;
  return (st.st_mode & S_ISGID) != 0 && (st.st_mode & S_IWGRP) != 0;
}

// A log is only appended to when it is the program's own (or, in a directory shared by a
// group, that group's): a file of another user, or one with a second name (a hard link
// planted beside another file), is refused unwritten.
void refuseUnlessOwnSingleLink(int fd, const std::string& path, const std::string& dosPath) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    throw IoError(e, "writing", dosPath);
  }
  gid_t group = 0;
  const bool ours =
      st.st_uid == ::geteuid() || (sharedWithGroup(parentOf(path), group) && st.st_gid == group);
  if (!ours) {
    ::close(fd);
    throw IoError(EPERM, "writing", dosPath,
                  "a file of another user (uid " + std::to_string(st.st_uid) +
                      "); nothing is appended to it (make it belong to the user the program "
                      "runs as, or remove it)");
  }
  if (st.st_nlink > 1) {
    ::close(fd);
    throw IoError(EPERM, "writing", dosPath,
                  "a file with " + std::to_string(st.st_nlink) +
                      " names (hard links); nothing is appended to it (remove it: the program "
                      "makes the file itself)");
  }
}

// The error for an open with O_NOFOLLOW that failed: when a symbolic link stands there, says
// so, as the C library's "Too many levels of symbolic links" does not.
IoError refusedLink(int errnoValue, const std::string& operation, const std::string& dosPath,
                    const std::string& path) {
  struct stat st {};
  if (errnoValue == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return IoError(ELOOP, operation, dosPath,
                   "a symbolic link, which is not followed (remove the link: the program makes "
                   "the file itself)");
  return IoError(errnoValue, operation, dosPath);
}

// The descriptor of a regular file opened to be read, its size noted; anything else is
// closed and refused.
int keptIfRegular(int fd, const std::string& dosPath, off_t* size) {
  const off_t found = refuseUnlessRegular(fd, "reading", dosPath);
  if (size != nullptr) *size = found;
  return fd;
}

// A lock file left open to every user (by an older version, or planted) is narrowed to the
// mode wanted when this process may; one that stays open to others is not used.
void keepLockPrivate(int fd, const std::string& path, mode_t wanted) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw IoError(errno, "locking", path);
  if ((st.st_mode & 0777) != wanted && ::fchmod(fd, wanted) == 0) return;
  if ((st.st_mode & 0007) == 0) return;
  throw IoError(EPERM, "locking", path,
                "open to every user of the machine (mode " + octal(st.st_mode & 0777) +
                    ", owner uid " + std::to_string(st.st_uid) +
                    "), so any of them could hold the lock and keep callers out; not used "
                    "(remove it: it is made again, open to the program's own user only)");
}

// The path with '/' for '\\', without a drive letter or empty names; with lookUp, each name
// as it is spelled on disk.
std::string joinedPath(const std::string& dosPath, bool lookUp) {
  std::string path = dosPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  // A DOS drive letter means nothing here.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    path = path.substr(2);
  std::string result;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    if (!part.empty()) {
      const std::string dir = result.empty() ? "." : result;
      std::string name =
          (!lookUp || part == "." || part == "..") ? part : findInDirectory(dir, part);
      if (!result.empty() && result.back() != '/') result += '/';
      result += name;
    }
    pos = next + 1;
  }
  return result.empty() ? "." : result;
}

}  // namespace

std::string SystemFileSystem::resolvePath(const std::string& dosPath) const {
  return joinedPath(dosPath, true);
}

// A name spelled as on disk is what resolvePath gives for it, so it is asked for at once.
bool SystemFileSystem::fileExists(const std::string& dosPath) const {
  struct stat st {};
  if (::stat(joinedPath(dosPath, false).c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return ::stat(resolvePath(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SystemFileSystem::directoryExists(const std::string& dosPath) const {
  struct stat st {};
  return ::stat(resolvePath(dosPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int SystemFileSystem::openFile(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t SystemFileSystem::readSome(int fd, char* buffer, size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
ssize_t SystemFileSystem::writeSome(int fd, const char* bytes, size_t size) {
  return ::write(fd, bytes, size);
}
int SystemFileSystem::syncFile(int fd) { return ::fsync(fd); }
int SystemFileSystem::renameFile(const char* from, const char* to) { return ::rename(from, to); }
int SystemFileSystem::unlinkFile(const char* path) { return ::unlink(path); }
int SystemFileSystem::makeDirectory(const char* path, mode_t mode) { return ::mkdir(path, mode); }

IoError SystemFileSystem::openError(int errnoValue, const std::string& operation,
                                    const std::string& dosPath, const std::string& path) const {
  struct stat st {};
  // A FIFO with no reader fails an open for writing with ENXIO: say what stands there.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return notRegular(operation, dosPath, st.st_mode);
  IoError error(errnoValue, operation, dosPath);
  const auto slash = path.rfind('/');
  if (errnoValue == ENOENT && slash != std::string::npos && slash > 0 &&
      !directoryExists(path.substr(0, slash)))
    error.setDirectoryMissing();
  return error;
}

// Without O_NONBLOCK an open of a FIFO waits for a writer, before any time limit can run.
int SystemFileSystem::openForReading(const std::string& path, const std::string& dosPath,
                                     off_t* size) {
  const int fd = openFile(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) throw openError(errno, "opening", dosPath, path);
  return keptIfRegular(fd, dosPath, size);
}

// A path spelled as on disk, the usual case, is what resolvePath gives for it: the file opens
// at once, without a lookup name by name first. Any failure takes the way of names spelled
// otherwise, which reports as before.
int SystemFileSystem::openToRead(const std::string& dosPath, off_t* size) {
  const std::string plain = joinedPath(dosPath, false);
  const int fd = openFile(plain.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return openForReading(resolvePath(dosPath), dosPath, size);
  return keptIfRegular(fd, dosPath, size);
}

std::string SystemFileSystem::readFile(const std::string& dosPath) {
  off_t size = 0;
  const int fd = openToRead(dosPath, &size);
  // Read straight into the text, a piece at a time: the first one byte longer than the file
  // was at its open, so that a read shorter than its piece, the end of a regular file, ends
  // a file that did not grow after one read instead of two.
  constexpr size_t kPiece = 65536;
  size_t piece = std::min(static_cast<size_t>(std::max<off_t>(size, 0)) + 1, kPiece);
  std::string bytes;
  size_t done = 0;
  for (;;) {
    bytes.resize(done + piece);
    const ssize_t n = readSome(fd, bytes.data() + done, piece, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      throw IoError(e, "reading", dosPath);
    }
    done += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < piece) break;
    piece = kPiece;
  }
  bytes.resize(done);
  // Closing a descriptor that was only read from cannot lose anything; its result is moot.
  ::close(fd);
  return bytes;
}

std::string SystemFileSystem::readAt(const std::string& dosPath, uint64_t offset, size_t length) {
  const int fd = openToRead(dosPath, nullptr);
  std::string bytes(length, '\0');
  size_t done = 0;
  while (done < length) {
    const ssize_t n =
        readSome(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      throw IoError(e, "reading", dosPath);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

// `done` counts the bytes written, also when a write fails part of the way.
void SystemFileSystem::writeAll(int fd, const std::string& bytes, const std::string& dosPath,
                                size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    const ssize_t n = writeSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, "writing", dosPath);
    }
    done += static_cast<size_t>(n);
  }
}

void SystemFileSystem::appendFile(const std::string& dosPath, const std::string& bytes) {
  const std::string path = resolvePath(dosPath);
  // O_NONBLOCK: a FIFO in the log's place must not wait for a reader; it is refused below.
  // O_NOFOLLOW: a link planted at a log's name must not aim our lines at another file.
  const int fd = openFile(
      path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC,
      0644);
  if (fd < 0) {
    const int e = errno;
    if (e == ELOOP) throw refusedLink(e, "writing", dosPath, path);
    throw openError(e, "opening", dosPath, path);
  }
  refuseUnlessRegular(fd, "writing", dosPath);
  refuseUnlessOwnSingleLink(fd, path, dosPath);
  size_t done = 0;
  try {
    writeAll(fd, bytes, dosPath, done);
  } catch (const IoError&) {
    // A full disk or a size limit can take part of a line: cut it off again, or every later
    // line would follow a broken one. Only while it is still the end of the file, so that a
    // line another node appended meanwhile stays.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat st {};
    if (done > 0 && end >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end)
      (void)!::ftruncate(fd, end - static_cast<off_t>(done));
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw IoError(errno, "writing", dosPath);
}

bool SystemFileSystem::removeFile(const std::string& dosPath) {
  const std::string path = resolvePath(dosPath);
  if (unlinkFile(path.c_str()) == 0) {
    // Else a power loss could bring the file back, after a RESET that reported it deleted.
    flushDirectoryOf(path);
    return true;
  }
  if (errno == ENOENT) return false;
  throw IoError(errno, "deleting", dosPath);
}

void SystemFileSystem::copyFile(const std::string& fromDosPath, const std::string& toDosPath) {
  const std::string bytes = readFile(fromDosPath);
  std::string target = toDosPath;
  if (directoryExists(target)) {
    const std::string from = resolvePath(fromDosPath);
    const auto slash = from.rfind('/');
    const std::string name = slash == std::string::npos ? from : from.substr(slash + 1);
    const std::string dir = resolvePath(target);
    target = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
  }
  writeFileAtomic(target, bytes);
}

DirectoryLock SystemFileSystem::lockDirectory(const std::string& directory, int timeoutMs) {
  const std::string dir = resolvePath(directory);
  const std::string path = dir + "/sprizzle.lck";
  // Whoever may open the lock file may hold the lock for ever, a shared flock on a read-only
  // open being enough: only the door's user, or the group of a shared directory, may.
  gid_t group = 0;
  const mode_t wanted = sharedWithGroup(dir, group) ? 0660 : 0600;
  constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = openFile(path.c_str(), O_RDWR | O_CREAT | kFlags, wanted);
  if (fd < 0) {
    const int denied = errno;
    // A lock file another user of the group made is still good to lock: flock needs no
    // write access.
    if (denied == EACCES) fd = openFile(path.c_str(), O_RDONLY | kFlags, 0);
    if (fd < 0) throw refusedLink(denied, "locking", path, path);
  }
  refuseUnlessRegular(fd, "locking", path);
  DirectoryLock lock(fd);
  keepLockPrivate(fd, path, wanted);
  const int64_t start = monotonicMs();
  // flock has no time-out of its own: the lock is tried again every kLockRetryMs. Holders keep
  // it for a few milliseconds, so the first or second try nearly always takes it.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    if (e == EWOULDBLOCK && timeoutMs >= 0 && monotonicMs() - start >= timeoutMs) e = ETIMEDOUT;
    if (e != EWOULDBLOCK && e != EINTR) throw IoError(e, "locking", path);
    ::poll(nullptr, 0, kLockRetryMs);
  }
  return lock;
}

std::vector<std::string> SystemFileSystem::listFiles(const std::string& directory) {
  DIR* dir = ::opendir(resolvePath(directory).c_str());
  if (dir == nullptr) throw IoError(errno, "listing", directory);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void SystemFileSystem::makeDirectories(const std::string& directory) {
  const std::string path = resolvePath(directory);
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (makeDirectory(part.c_str(), 0755) == 0) {
      // The files later synced inside it are only found again if its own name lasts.
      flushDirectoryOf(part);
    } else if (errno != EEXIST) {
      throw IoError(errno, "creating", part);
    }
  }
  if (!directoryExists(path)) throw IoError(ENOTDIR, "creating", directory);
}

void SystemFileSystem::moveFile(const std::string& fromDosPath, const std::string& toDosPath) {
  const std::string from = resolvePath(fromDosPath);
  const std::string to = resolvePath(toDosPath);
  if (renameFile(from.c_str(), to.c_str()) == 0) {
    // The new name first: a power loss between the two leaves the file under both names,
    // never under neither.
    flushDirectoryOf(to);
    if (directoryOf(to) != directoryOf(from)) flushDirectoryOf(from);
    return;
  }
  if (errno != EXDEV) throw IoError(errno, "moving", fromDosPath);
  copyFile(from, to);
  removeFile(from);
}

bool SystemFileSystem::createExclusive(const std::string& dosPath) {
  const int fd = openFile(resolvePath(dosPath).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw IoError(errno, "creating", dosPath);
  }
  // An empty file made only to hold the name: closing it cannot lose anything.
  ::close(fd);
  return true;
}

std::string SystemFileSystem::currentDirectory() const {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw IoError(errno, "finding", "the working directory");
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace platform
