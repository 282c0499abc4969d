#include "platform/sysop_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The path as it may stand in a log line: the environment is the sysop's, but a log is read on
// a terminal.
std::string shown(const std::string& path) {
  std::string out;
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? '?' : c;
  }
  return out;
}

}  // namespace

SysopConsole::SysopConsole(Start start, const Environment& environment) {
  if (start != Start::kVisit) {
    kind_ = Kind::kOwnTerminal;
    shellOffered_ = start == Start::kLocalGame;
    return;
  }
  const auto named = environment.get(kConsoleVariable);
  if (!named || named->empty()) return;
  path_ = *named;
  // Never the controlling terminal of the door by accident: only /dev/tty names that.
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    refusal_ = std::string(kConsoleVariable) + " " + shown(path_) + ": " + std::strerror(errno) +
               "; the door runs without a console";
    return;
  }
  if (::isatty(fd) != 1) {
    ::close(fd);
    refusal_ = std::string(kConsoleVariable) + " " + shown(path_) +
               " is not a terminal; the door runs without a console";
    return;
  }
  fd_ = fd;
  kind_ = Kind::kNamed;
  const auto shell = environment.get(kShellVariable);
  shellOffered_ = shell && *shell == "on";
}

SysopConsole::~SysopConsole() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
