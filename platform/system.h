#pragma once

#include "platform/console.h"
#include "platform/platform.h"

namespace platform {

class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// The sysop's $SHELL (else /bin/sh) on the console, with the terminal in its normal mode.
// Nothing runs when the console is not a local terminal a person types on.
class SystemShell : public Shell {
 public:
  explicit SystemShell(Console& console) : console_(console) {}
  void runInteractive() override;

 private:
  Console& console_;
};

}  // namespace platform
