#pragma once

// The real file system on the test's scratch directory, with any one of its system calls made
// to fail on the nth use: ENOSPC on the third write, EIO on a rename, a file cut short.

#include <cerrno>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

class FakeFileSystem : public platform::SystemFileSystem {
 public:
  enum class Call { kOpen, kRead, kWrite, kSync, kRename, kUnlink };

  // The nth call of the kind from now on (1 for the next) fails with the errno, once.
  void fail(Call call, int nth, int errnoValue) {
    failures_.push_back({call, count(call) + nth, errnoValue});
  }
  // Every read reports the end of the file after its first `bytes` bytes: a file cut short.
  void endReadsAfter(size_t bytes) { readLimit_ = bytes; }
  int count(Call call) const {
    const auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
  }

 protected:
  int openFile(const char* path, int flags, mode_t mode) override {
    return failing(Call::kOpen) ? -1 : SystemFileSystem::openFile(path, flags, mode);
  }
  ssize_t readSome(int fd, char* buffer, size_t size, off_t offset) override {
    if (failing(Call::kRead)) return -1;
    if (static_cast<size_t>(offset) >= readLimit_) return 0;
    if (size > readLimit_ - static_cast<size_t>(offset))
      size = readLimit_ - static_cast<size_t>(offset);
    return SystemFileSystem::readSome(fd, buffer, size, offset);
  }
  // Writes go in pieces of at most 64 KiB, so a large file takes several; a failing one takes
  // part of its bytes first when it can, as a full disk does.
  ssize_t writeSome(int fd, const char* bytes, size_t size) override {
    if (size > kWritePiece) size = kWritePiece;
    if (!failing(Call::kWrite)) return SystemFileSystem::writeSome(fd, bytes, size);
    const int e = errno;
    if (size > 1) (void)SystemFileSystem::writeSome(fd, bytes, size / 2);
    errno = e;
    return -1;
  }
  int syncFile(int fd) override {
    return failing(Call::kSync) ? -1 : SystemFileSystem::syncFile(fd);
  }
  int renameFile(const char* from, const char* to) override {
    return failing(Call::kRename) ? -1 : SystemFileSystem::renameFile(from, to);
  }
  int unlinkFile(const char* path) override {
    return failing(Call::kUnlink) ? -1 : SystemFileSystem::unlinkFile(path);
  }

 private:
  static constexpr size_t kWritePiece = 65536;

  struct Failure {
    Call call;
    int atCount;
    int errnoValue;
  };

  // Counts the call; true, with errno set, when this one is to fail.
  bool failing(Call call) {
    const int n = ++counts_[call];
    for (const Failure& f : failures_)
      if (f.call == call && f.atCount == n) {
        errno = f.errnoValue;
        return true;
      }
    return false;
  }

  std::vector<Failure> failures_;
  std::map<Call, int> counts_;
  size_t readLimit_ = static_cast<size_t>(-1);
};

}  // namespace testing_support
