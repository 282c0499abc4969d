#pragma once

// The real file system on the test's scratch directory, with any one of its system calls made
// to fail on the nth use: ENOSPC on the third write, EIO on a rename, a file cut short; or the
// power lost at the nth call of any kind, and the disk as it is found afterwards.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/disk_model.h"

namespace testing_support {

class FakeFileSystem : public platform::SystemFileSystem {
 public:
  enum class Call { kOpen, kRead, kWrite, kSync, kRename, kUnlink, kMakeDirectory, kSyncDirectory };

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
  // Calls of every kind so far.
  int calls() const { return calls_; }

  // From now on what the disk under root keeps through a power loss is followed.
  void modelDisk(const std::string& root) { disk_.emplace(root); }
  // The nth call of any kind from now on (1 for the next) is never made: the power fails
  // instead. It and every call after it fail with EIO and change nothing.
  void losePowerAt(int nth) { powerLossAt_ = calls_ + nth; }
  bool powerLost() const { return powerLost_; }
  // The disk as the power loss left it, or as it would leave it now.
  DiskImage diskAfterPowerLoss(PowerLoss how) const {
    if (powerLost_) return how == PowerLoss::kSyncedOnly ? syncedOnly_ : namesKept_;
    return disk_.value().afterPowerLoss(how);
  }
  const DiskModel& disk() const { return disk_.value(); }

 protected:
  int openFile(const char* path, int flags, mode_t mode) override {
    if (cutOff() || failing(Call::kOpen, path)) return -1;
    const int fd = SystemFileSystem::openFile(path, flags, mode);
    if (fd >= 0) opened_[fd] = path;
    if (fd >= 0 && disk_) disk_->opened(fd, path, flags);
    return fd;
  }
  ssize_t readSome(int fd, char* buffer, size_t size, off_t offset) override {
    if (cutOff() || failing(Call::kRead, opened_[fd])) return -1;
    if (static_cast<size_t>(offset) >= readLimit_) return 0;
    if (size > readLimit_ - static_cast<size_t>(offset))
      size = readLimit_ - static_cast<size_t>(offset);
    return SystemFileSystem::readSome(fd, buffer, size, offset);
  }
  // Writes go in pieces of at most 64 KiB, so a large file takes several. A failing write
  // behaves as a disk that fills up: it takes part of its bytes, and the write after it fails.
  ssize_t writeSome(int fd, const char* bytes, size_t size) override {
    if (cutOff()) return -1;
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
    if (cutOff() || failing(Call::kSync, opened_[fd])) return -1;
    const int result = SystemFileSystem::syncFile(fd);
    if (result == 0 && disk_) disk_->synced(fd);
    return result;
  }
  int renameFile(const char* from, const char* to) override {
    if (cutOff() || failing(Call::kRename, to)) return -1;
    const int result = SystemFileSystem::renameFile(from, to);
    if (result == 0 && disk_) disk_->renamed(from, to);
    return result;
  }
  int unlinkFile(const char* path) override {
    if (cutOff() || failing(Call::kUnlink, path)) return -1;
    const int result = SystemFileSystem::unlinkFile(path);
    if (result == 0 && disk_) disk_->unlinked(path);
    return result;
  }
  int makeDirectory(const char* path, mode_t mode) override {
    if (cutOff() || failing(Call::kMakeDirectory, path)) return -1;
    const int result = SystemFileSystem::makeDirectory(path, mode);
    if (result == 0 && disk_) disk_->madeDirectory(path);
    return result;
  }
  int syncDirectory(const char* path) override {
    if (cutOff() || failing(Call::kSyncDirectory, path)) return -1;
    const int result = SystemFileSystem::syncDirectory(path);
    if (result == 0 && disk_) disk_->syncedDirectory(path);
    return result;
  }

 private:
  static constexpr size_t kWritePiece = 65536;

  struct Failure {
    Call call;
    int atCount;
    int errnoValue;
  };

  // Counts the call; true, with errno EIO, once the power has failed, this call included.
  bool cutOff() {
    if (!powerLost_ && ++calls_ == powerLossAt_) {
      powerLost_ = true;
      syncedOnly_ = disk_.value().afterPowerLoss(PowerLoss::kSyncedOnly);
      namesKept_ = disk_.value().afterPowerLoss(PowerLoss::kNamesKeptDataCut);
    }
    if (powerLost_) errno = EIO;
    return powerLost_;
  }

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
    lastFailed_ = Failed{path, std::nullopt};
    // A directory (its flush or its creation failed) has no bytes to keep.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    std::ifstream in(path, std::ios::binary);
    if (in) lastFailed_->bytesThen = std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<Failure> failures_;
  std::map<Call, int> counts_;
  std::map<int, std::string> opened_;
  std::optional<Failed> lastFailed_;
  int pendingWriteError_ = 0;
  int calls_ = 0;
  int powerLossAt_ = 0;
  bool powerLost_ = false;
  std::optional<DiskModel> disk_;
  DiskImage syncedOnly_, namesKept_;
  size_t readLimit_ = static_cast<size_t>(-1);
};

}  // namespace testing_support
