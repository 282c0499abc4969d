#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/platform.h"

namespace platform {

// Writes the text to standard error when that is a pipe or a file of its own, such as the log a
// BBS keeps of a door's standard error; never when it is a terminal, a socket, or the file
// standard input or output is, any of which may be the caller's.
void writeToErrorLog(std::string_view text);

// The working directory, for messages; empty when it cannot be found.
std::string currentDirectory();

class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// The sysop's $SHELL (else /bin/sh) on the console, with the terminal in its normal mode.
// Nothing runs unless offered, nor when the console is not a local terminal a person types on.
// consoleFd: the console's device when it is not the door's standard I/O, else -1.
class SystemShell : public Shell {
 public:
  SystemShell(Console& console, bool offered, int consoleFd)
      : console_(console), offered_(offered), consoleFd_(consoleFd) {}
  void runInteractive() override;
  bool offered() const override { return offered_; }

 private:
  Console& console_;
  bool offered_;
  int consoleFd_;
};

}  // namespace platform
