#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <vector>

namespace platform {

IoError::IoError(int errnoValue, std::string operation, std::string path)
    : std::runtime_error(operation + " " + path + ": " + std::strerror(errnoValue)),
      errno_(errnoValue),
      operation_(std::move(operation)),
      path_(std::move(path)) {}

namespace {

std::string findInDirectory(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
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

// `done` counts the bytes written, also when a write fails part of the way.
void writeAll(int fd, const std::string& bytes, const std::string& path, size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      throw IoError(e, "writing", path);
    }
    done += static_cast<size_t>(n);
  }
}

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string resolvePath(const std::string& dosPath) {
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
      std::string dir = result.empty() ? "." : result;
      std::string name = (part == "." || part == "..") ? part : findInDirectory(dir, part);
      if (!result.empty() && result.back() != '/') result += '/';
      result += name;
    }
    pos = next + 1;
  }
  return result.empty() ? "." : result;
}

bool fileExists(const std::string& dosPath) {
  struct stat st{};
  return ::stat(resolvePath(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& dosPath) {
  struct stat st{};
  return ::stat(resolvePath(dosPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFile(const std::string& dosPath) {
  std::string path = resolvePath(dosPath);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, "opening", dosPath);
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      throw IoError(e, "reading", dosPath);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string readAt(const std::string& dosPath, uint64_t offset, size_t length) {
  std::string path = resolvePath(dosPath);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, "opening", dosPath);
  std::string bytes(length, '\0');
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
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

void writeFileAtomic(const std::string& dosPath, const std::string& bytes) {
  std::string path = resolvePath(dosPath);
  std::string dir = directoryOf(path);
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw IoError(errno, "creating", dosPath);
  try {
    size_t written = 0;
    writeAll(fd, bytes, dosPath, written);
    if (::fsync(fd) != 0) throw IoError(errno, "writing", dosPath);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    throw IoError(e, "writing", dosPath);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    throw IoError(e, "replacing", dosPath);
  }
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void appendFile(const std::string& dosPath, const std::string& bytes) {
  std::string path = resolvePath(dosPath);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw IoError(errno, "opening", dosPath);
  size_t done = 0;
  try {
    writeAll(fd, bytes, dosPath, done);
  } catch (const IoError&) {
    // A full disk or a size limit can take part of a line: cut it off again, or every later
    // line would follow a broken one. Only while it is still the end of the file, so that a
    // line another node appended meanwhile stays.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat st{};
    if (done > 0 && end >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end)
      (void)!::ftruncate(fd, end - static_cast<off_t>(done));
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw IoError(errno, "writing", dosPath);
}

bool removeFile(const std::string& dosPath) {
  std::string path = resolvePath(dosPath);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw IoError(errno, "deleting", dosPath);
}

void copyFile(const std::string& fromDosPath, const std::string& toDosPath) {
  std::string bytes = readFile(fromDosPath);
  std::string target = toDosPath;
  if (directoryExists(target)) {
    std::string from = resolvePath(fromDosPath);
    auto slash = from.rfind('/');
    std::string name = slash == std::string::npos ? from : from.substr(slash + 1);
    std::string dir = resolvePath(target);
    target = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
  }
  writeFileAtomic(target, bytes);
}

DirectoryLock::DirectoryLock(const std::string& directory) {
  std::string path = resolvePath(directory) + "/sprizzle.lck";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int denied = errno;
    // A lock file another user made is still good to lock: flock needs no write access.
    if (denied == EACCES) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw IoError(denied, "locking", path);
  }
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int e = errno;
      ::close(fd_);
      fd_ = -1;
      throw IoError(e, "locking", path);
    }
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
