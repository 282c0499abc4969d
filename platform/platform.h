#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line.h"

namespace platform {

// The one place the door sleeps: until a byte on the line, a key, a signal or the timeout.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void waitForInput(int timeoutMs) = 0;
  // The same for the caller's line alone: keys on the local keyboard wait for later.
  virtual void waitForCaller(int timeoutMs) = 0;
  // A plain pause that only a hang-up or termination signal, or the caller's line ending (end
  // of file, an error), cuts short.
  virtual void pause(int ms) = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

// What the environment variable COMn names for the caller's line: "stdio" when it is unset or
// empty.
inline std::string portSetting(const Environment& environment, int port) {
  const auto value = environment.get("COM" + std::to_string(port));
  return value && !value->empty() ? *value : "stdio";
}

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the sysop's interactive shell on the console and waits until it ends.
  virtual void runInteractive() = 0;
  // False when the sysop has not allowed a shell on this console: runInteractive() does nothing.
  virtual bool offered() const { return true; }
};

// The machine under the door kit and the game, passed in wherever it is needed.
struct Platform {
  Clock& clock;
  Line& line;
  Console& console;
  Waiter& waiter;
  Environment& environment;
  Shell& shell;
  FileSystem& files;
};

// Thrown to end the program with an exit status, so that every destructor (the terminal's
// restore first of all) runs on the way out.
struct ProgramEnd {
  int status;
};

}  // namespace platform
