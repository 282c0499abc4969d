/*
 * Changes the conditions a program under test runs in: a small tmpfs, a file size limit, other
 * user and group ids. Each constructor saves what its destructor needs to put things back, because
 * the settings belong to the whole process or to the mount table. A refused mount or change of
 * user shows in a flag the test can ask for, while a refused size limit throws.
 */
#include "e2e/support/load_system.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace e2e::load {

namespace fs = std::filesystem;

int environmentNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  char* end = nullptr;
  long number = std::strtol(value, &end, 10);
  // The whole text must be a positive number: "12" gives 12, but "12x", "0" and "-3" give the
  // fallback.
  return *end == '\0' && number > 0 ? static_cast<int>(number) : fallback;
}

SmallDisk::SmallDisk(const DoorDir& dir, size_t bytes) : path_(dir.path()) {
  // The files go aside first: the mount hides what is beneath it.
  char aside[] = "/tmp/sprizzle-e2e-aside-XXXXXX";
  if (::mkdtemp(aside) == nullptr) throw std::runtime_error("mkdtemp failed");
  fs::copy(path_, aside, fs::copy_options::recursive);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
    fs::copy(aside, path_, fs::copy_options::recursive);
    struct statvfs st {};
    if (::statvfs(path_.c_str(), &st) == 0) blockSize_ = static_cast<long>(st.f_bsize);
  } else {
    whyNot_ = std::string("mounting a tmpfs: ") + std::strerror(errno);
  }
  fs::remove_all(aside);
  filler_ = path_ + "/filler";
}

SmallDisk::~SmallDisk() {
  // A detaching unmount works even while a process still has files open there.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void SmallDisk::fillLeaving(int freeBlocks) {
  makeRoom();
  int fd = ::open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create the filler");
  const std::string block(static_cast<size_t>(blockSize_), 'x');
  off_t size = 0;
  for (;;) {
    ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) break;
    size += n;
  }
  // Whole blocks only, so that the blocks given back are whole too.
  size -= size % blockSize_;
  size -= static_cast<off_t>(freeBlocks) * blockSize_;
  if (::ftruncate(fd, size < 0 ? 0 : size) != 0) throw std::runtime_error("ftruncate failed");
  ::close(fd);
}

void SmallDisk::makeRoom() { ::unlink(filler_.c_str()); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  rlimit limit = old_;
  // Only the soft limit changes; the hard one stays, so the old value can be set again without
  // privileges.
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

AsUser::AsUser(uid_t uid, gid_t gid) {
  int count = ::getgroups(0, nullptr);
  groups_.resize(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) ::getgroups(count, groups_.data());
  // Groups first, while the process may still change them.
  if (::setgroups(1, &gid) != 0) return;
  // Group ids before user ids: once the effective user is no longer root, the process may not
  // change them freely.
  if (::setresgid(gid, gid, 0) != 0) return;
  if (::setresuid(uid, uid, 0) != 0) return;
  ok_ = true;
}

AsUser::~AsUser() {
  // The saved root id lets the process take root back, and then its groups.
  if (::setresuid(0, 0, 0) != 0) std::abort();
  if (::setresgid(0, 0, 0) != 0) std::abort();
  ::setgroups(groups_.size(), groups_.data());
}

}  // namespace e2e::load
