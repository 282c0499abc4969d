#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"

// The machine's side of the load tests: a small file system that fills up, a limit on the
// size of files, and another user to run the door as. Each one holds for the life of its
// object and is undone by its destructor.
namespace e2e::load {

// A number from the environment, or the fallback when it is unset or no number.
int environmentNumber(const char* name, int fallback);

// A tmpfs of the given size mounted over the door directory, with the directory's files
// copied into it; unmounted again (and the files beneath back in view) at the end. Declare
// it after the DoorDir, so that it goes first.
class SmallDisk {
 public:
  SmallDisk(const DoorDir& dir, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Why there is no disk: mounting needs privileges this machine may not give.
  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }

  // Fills every free block with a filler file, then gives back `freeBlocks` of them.
  void fillLeaving(int freeBlocks);
  // The filler goes: room for everything.
  void makeRoom();
  long blockSize() const { return blockSize_; }

 private:
  std::string path_;
  std::string filler_;
  bool mounted_ = false;
  std::string whyNot_;
  long blockSize_ = 4096;
};

// RLIMIT_FSIZE for the programs started while it lives, as a sysop's ulimit sets it: SIGXFSZ
// keeps its default, so a program that does not ignore it is killed by a write past the
// limit. The limit passes to a child across fork and exec; the test's own process gets its
// old one back at the end, and writes no file meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

// The test's process takes on another user's real and effective ids (keeping root as the
// saved one, so it can come back), so a program it starts meanwhile runs as that user
// entirely, and root's indifference to permissions does not hide a read-only directory.
class AsUser {
 public:
  AsUser(uid_t uid, gid_t gid);
  ~AsUser();
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  bool ok_ = false;
};

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

}  // namespace e2e::load
