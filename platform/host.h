#pragma once

// What the league asks of the machine beyond FileSystem: whether a process lives,
// a flag file created whole with its content, and a file only its owner may read. One place
// for these system calls, so a test can stand in for any of them.

#include <string>

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  // False only when no process of that number exists on this machine; one of another user
  // counts as running.
  virtual bool processRunning(long pid) const = 0;
  virtual long ownPid() const = 0;
  // Creates the file with the text in it only when no file of that name exists: written beside
  // it and linked into place, so that nobody ever sees it empty. False when one exists.
  virtual bool createFlag(const std::string& path, const std::string& text) = 0;
  // The same for a file readable and writable by its owner only.
  virtual bool createPrivateFile(const std::string& path, const std::string& bytes) = 0;
  // Whether users other than the owner may read or write the file.
  virtual bool openToOthers(const std::string& path) const = 0;
};

class SystemHost : public Host {
 public:
  bool processRunning(long pid) const override;
  long ownPid() const override;
  bool createFlag(const std::string& path, const std::string& text) override;
  bool createPrivateFile(const std::string& path, const std::string& bytes) override;
  bool openToOthers(const std::string& path) const override;
};

}  // namespace platform
