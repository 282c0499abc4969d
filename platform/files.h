#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A failed file operation: the C library's errno, what was being done and to which file.
class IoError : public std::runtime_error {
 public:
  IoError(int errnoValue, std::string operation, std::string path);
  // With a reason of our own in place of the C library's text for the errno.
  IoError(int errnoValue, std::string operation, std::string path, std::string detail);
  int errnoValue() const { return errno_; }
  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }
  // What went wrong, without the operation and the path: "No space left on device".
  const std::string& detail() const { return detail_; }
  // ENOENT because a directory on the way to the file is missing, not the file itself.
  bool directoryMissing() const { return directoryMissing_; }
  void setDirectoryMissing() { directoryMissing_ = true; }

 private:
  int errno_;
  std::string operation_;
  std::string path_;
  std::string detail_;
  bool directoryMissing_ = false;
};

// An exclusive lock of a directory, held for the life of the object, so the read-modify-write
// of shared files by several nodes runs one at a time.
class DirectoryLock {
 public:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  int fd_;
};

// The files the door kit and the game read and write. Every failure is an IoError naming the
// file as the caller gave it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Names are found as DOS found them: without regard to case, one component at a time, with
  // "\" taken as a separator too. An existing file or directory is returned under its name on
  // disk; a component that does not exist keeps the spelling given, so a new file gets the
  // name as the program wrote it.
  virtual std::string resolvePath(const std::string& dosPath) const = 0;
  virtual bool fileExists(const std::string& dosPath) const = 0;
  virtual bool directoryExists(const std::string& dosPath) const = 0;

  // The whole file; ENOENT for a missing one. Anything but a regular file is refused unopened
  // for reading, so a FIFO or a device in a file's place cannot stall the door.
  virtual std::string readFile(const std::string& dosPath) = 0;
  // Up to `length` bytes from byte `offset` on, fewer when the file ends sooner: one record of
  // a large shared file (the BBS users file) without reading the rest.
  virtual std::string readAt(const std::string& dosPath, uint64_t offset, size_t length) = 0;

  // Replaces the file whole: a temporary beside it, written, flushed to disk and renamed over
  // the old one, so a reader or a crash sees either the old or the new content. The new file
  // keeps the old one's mode, and its owner and group where the process may set them. A
  // symbolic link at the path is replaced, never followed.
  virtual void writeFileAtomic(const std::string& dosPath, const std::string& bytes) = 0;
  // The same for a file the BBS may have linked into place (a drop file): a symbolic link is
  // kept and its target replaced, in the target's directory, when link and target have the
  // same owner; otherwise nothing is written and the IoError says why.
  virtual void writeThroughLink(const std::string& dosPath, const std::string& bytes) = 0;

  // Appends in one write to a regular file opened for appending, created when missing; lines
  // of different processes never interleave, and a line that does not fit whole is taken back.
  virtual void appendFile(const std::string& dosPath, const std::string& bytes) = 0;
  // False when there was nothing to remove.
  virtual bool removeFile(const std::string& dosPath) = 0;
  // Copies a file to a directory (keeping its name) or to a file name, atomically.
  virtual void copyFile(const std::string& fromDosPath, const std::string& toDosPath) = 0;

  // Waits until the lock of the directory is free, or for timeoutMs at most (negative: no
  // limit), then throws IoError with ETIMEDOUT.
  virtual DirectoryLock lockDirectory(const std::string& directory, int timeoutMs) = 0;

  // The names of the regular files in a directory, sorted.
  virtual std::vector<std::string> listFiles(const std::string& directory) = 0;
  // Creates the directory and any missing parents.
  virtual void makeDirectories(const std::string& directory) = 0;
  // Renames, or copies and deletes when the two are on different file systems.
  virtual void moveFile(const std::string& fromDosPath, const std::string& toDosPath) = 0;
  // Creates an empty file only when none of that name exists (the test and the creation in
  // one step, as mailers take their busy flags); false when one exists.
  virtual bool createExclusive(const std::string& dosPath) = 0;
  // The process's working directory as an absolute path.
  virtual std::string currentDirectory() const = 0;
  // Removes the temporaries that writers of this program left in the directory when they
  // were killed: only names of our own making, only those of processes that are gone. Call it
  // under the directory's lock. The count removed.
  virtual int removeStaleTemporaries(const std::string& directory) = 0;
};

// The real file system. The system calls that can fail part of the way through an operation
// go through the hooks below, one place each, so that a test can make any one of them fail.
class SystemFileSystem : public FileSystem {
 public:
  std::string resolvePath(const std::string& dosPath) const override;
  bool fileExists(const std::string& dosPath) const override;
  bool directoryExists(const std::string& dosPath) const override;
  std::string readFile(const std::string& dosPath) override;
  std::string readAt(const std::string& dosPath, uint64_t offset, size_t length) override;
  void writeFileAtomic(const std::string& dosPath, const std::string& bytes) override;
  void writeThroughLink(const std::string& dosPath, const std::string& bytes) override;
  void appendFile(const std::string& dosPath, const std::string& bytes) override;
  bool removeFile(const std::string& dosPath) override;
  void copyFile(const std::string& fromDosPath, const std::string& toDosPath) override;
  DirectoryLock lockDirectory(const std::string& directory, int timeoutMs) override;
  std::vector<std::string> listFiles(const std::string& directory) override;
  void makeDirectories(const std::string& directory) override;
  void moveFile(const std::string& fromDosPath, const std::string& toDosPath) override;
  bool createExclusive(const std::string& dosPath) override;
  std::string currentDirectory() const override;
  int removeStaleTemporaries(const std::string& directory) override;

 protected:
  // Each is the system call of its name, with its result and errno.
  virtual int openFile(const char* path, int flags, mode_t mode);
  virtual ssize_t readSome(int fd, char* buffer, size_t size, off_t offset);
  virtual ssize_t writeSome(int fd, const char* bytes, size_t size);
  virtual int syncFile(int fd);
  virtual int renameFile(const char* from, const char* to);
  virtual int unlinkFile(const char* path);
  virtual int makeDirectory(const char* path, mode_t mode);
  // fsync of the directory itself: what makes a new, renamed or deleted name in it last
  // through a power loss.
  virtual int syncDirectory(const char* path);

 private:
  IoError openError(int errnoValue, const std::string& operation, const std::string& dosPath,
                    const std::string& path) const;
  // size, when given: the file's size at its open.
  int openForReading(const std::string& path, const std::string& dosPath, off_t* size = nullptr);
  int openToRead(const std::string& dosPath, off_t* size);
  void writeAll(int fd, const std::string& bytes, const std::string& dosPath, size_t& done);
  void replaceAt(const std::string& path, const std::string& dosPath, const std::string& bytes);
  // After a change of names that cannot be taken back: a directory that cannot be synced only
  // leaves the change to the file system's own next flush.
  void flushDirectoryOf(const std::string& path);
  static std::string directoryOf(const std::string& path);
};

}  // namespace platform
