#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// Who the sysop is is never guessed from what a terminal looks like: a BBS relays its callers
// through pseudo-terminals, so the door's own terminal may be a caller's. There is a sysop's
// console only where the sysop says so, and this is the one place that decides it:
//   - the door started with LOCAL: the sysop plays at the door's own terminal, shell included;
//   - a command of the sysop's with no caller (RESET): its own terminal, for its messages;
//   - SPRIZZLE_CONSOLE=PATH: that terminal device is the console (/dev/tty: the door's
//     controlling terminal), its shell only with SPRIZZLE_SHELL=on;
//   - otherwise there is none, and the door writes to no terminal of its own.
class SysopConsole {
 public:
  enum class Kind { kNone, kOwnTerminal, kNamed };
  // How the door was started: a caller's visit from a drop file, the local game, or a command
  // the sysop typed that has no caller.
  enum class Start { kVisit, kLocalGame, kSysopCommand };

  SysopConsole(Start start, const Environment& environment);
  ~SysopConsole();
  SysopConsole(const SysopConsole&) = delete;
  SysopConsole& operator=(const SysopConsole&) = delete;

  Kind kind() const { return kind_; }
  // For kNamed: the path as the sysop gave it, and the open device (read and write).
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Whether F5 may start a shell on this console.
  bool shellOffered() const { return shellOffered_; }
  // Why the named console was refused (kind() is then kNone); empty when it was not.
  const std::string& refusal() const { return refusal_; }

 private:
  Kind kind_ = Kind::kNone;
  std::string path_;
  int fd_ = -1;
  bool shellOffered_ = false;
  std::string refusal_;
};

// The environment variables the sysop names the console and allows its shell with.
inline constexpr const char* kConsoleVariable = "SPRIZZLE_CONSOLE";
inline constexpr const char* kShellVariable = "SPRIZZLE_SHELL";

}  // namespace platform
