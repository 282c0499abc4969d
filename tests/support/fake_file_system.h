#pragma once

// The real file system on the test's scratch directory, with any one of its system calls made
// to fail on the nth use: ENOSPC on the third write, EIO on a rename, a file cut short.

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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
  // The file the last failed call was working on (for a temporary, the file it was to replace)
  // and its bytes at that moment, none when it did not exist: what must still be there after.
  struct Failed {
    std::string path;
    std::optional<std::string> bytesThen;
  };
  const std::optional<Failed>& lastFailed() const { return lastFailed_; }

  int count(Call call) const {
    const auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
  }

 protected:
  int openFile(const char* path, int flags, mode_t mode) override {
    if (failing(Call::kOpen, path)) return -1;
    const int fd = SystemFileSystem::openFile(path, flags, mode);
    if (fd >= 0) opened_[fd] = path;
    return fd;
  }
  ssize_t readSome(int fd, char* buffer, size_t size, off_t offset) override {
    if (failing(Call::kRead, opened_[fd])) return -1;
    if (static_cast<size_t>(offset) >= readLimit_) return 0;
    if (size > readLimit_ - static_cast<size_t>(offset))
      size = readLimit_ - static_cast<size_t>(offset);
    return SystemFileSystem::readSome(fd, buffer, size, offset);
  }
  // Writes go in pieces of at most 64 KiB, so a large file takes several. A failing write
  // behaves as a disk that fills up: it takes part of its bytes, and the write after it fails.
  ssize_t writeSome(int fd, const char* bytes, size_t size) override {
    if (size > kWritePiece) size = kWritePiece;
    if (pendingWriteError_ != 0) {
      errno = pendingWriteError_;
      pendingWriteError_ = 0;
      return -1;
    }
    if (!failing(Call::kWrite, opened_[fd])) return SystemFileSystem::writeSome(fd, bytes, size);
    const int e = errno;
    if (size > 1) {
      const ssize_t part = SystemFileSystem::writeSome(fd, bytes, size / 2);
      if (part > 0) {
        pendingWriteError_ = e;
        return part;
      }
    }
    errno = e;
    return -1;
  }
  int syncFile(int fd) override {
    return failing(Call::kSync, opened_[fd]) ? -1 : SystemFileSystem::syncFile(fd);
  }
  int renameFile(const char* from, const char* to) override {
    return failing(Call::kRename, to) ? -1 : SystemFileSystem::renameFile(from, to);
  }
  int unlinkFile(const char* path) override {
    return failing(Call::kUnlink, path) ? -1 : SystemFileSystem::unlinkFile(path);
  }

 private:
  static constexpr size_t kWritePiece = 65536;

  struct Failure {
    Call call;
    int atCount;
    int errnoValue;
  };

  // Counts the call; true, with errno set, when this one is to fail.
  bool failing(Call call, const std::string& path) {
    const int n = ++counts_[call];
    for (const Failure& f : failures_)
      if (f.call == call && f.atCount == n) {
        noteFailed(path);
        errno = f.errnoValue;
        return true;
      }
    return false;
  }

  void noteFailed(std::string path) {
    const auto mark = path.rfind(".tmp.");
    if (mark != std::string::npos) path.resize(mark);
    std::ifstream in(path, std::ios::binary);
    lastFailed_ = Failed{path, std::nullopt};
    if (in) lastFailed_->bytesThen = std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<Failure> failures_;
  std::map<Call, int> counts_;
  std::map<int, std::string> opened_;
  std::optional<Failed> lastFailed_;
  int pendingWriteError_ = 0;
  size_t readLimit_ = static_cast<size_t>(-1);
};

}  // namespace testing_support
