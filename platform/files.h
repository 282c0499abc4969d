#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

// A failed file operation: the C library's errno, what was being done and to which file.
class IoError : public std::runtime_error {
 public:
  IoError(int errnoValue, std::string operation, std::string path);
  int errnoValue() const { return errno_; }
  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }

 private:
  int errno_;
  std::string operation_;
  std::string path_;
};

// Names are found as DOS found them: without regard to case, one component at a time, with
// "\" taken as a separator too. An existing file or directory is returned under its name on
// disk; a component that does not exist keeps the spelling given, so a new file gets the
// name as the program wrote it.
std::string resolvePath(const std::string& dosPath);

bool fileExists(const std::string& dosPath);
bool directoryExists(const std::string& dosPath);

// The whole file; IoError when it cannot be read (ENOENT for a missing one).
std::string readFile(const std::string& dosPath);

// Up to `length` bytes from byte `offset` on, fewer when the file ends sooner: one record of a
// large shared file (the BBS users file) without reading the rest. IoError as readFile.
std::string readAt(const std::string& dosPath, uint64_t offset, size_t length);

// Replaces the file whole: a temporary beside it, written, flushed to disk and renamed over
// the old one, so a reader or a crash sees either the old or the new content.
void writeFileAtomic(const std::string& dosPath, const std::string& bytes);

// Appends in one write to a file opened for appending, created when missing; lines of
// different processes never interleave.
void appendFile(const std::string& dosPath, const std::string& bytes);

// False when there was nothing to remove.
bool removeFile(const std::string& dosPath);

// Copies a file to a directory (keeping its name) or to a file name, atomically.
void copyFile(const std::string& fromDosPath, const std::string& toDosPath);

// Holds an exclusive lock of a directory for the life of the object, so the read-modify-write
// of shared files by several nodes runs one at a time. Blocks until the lock is free.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory = ".");
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
