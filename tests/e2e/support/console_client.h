#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/support/deadline.h"
#include "e2e/support/door_run.h"
#include "e2e/support/pty.h"
#include "e2e/support/screen.h"

namespace e2e {

// The built sprizzle-console on an 80 x 25 pseudo-terminal of its own, as the sysop runs it
// at a terminal beside the BBS, its screen rendered as the sysop sees it.
struct ConsoleClientOptions {
  std::vector<std::string> arguments;  // after the program name: [DIR] [NODE]
  Encoding terminal = Encoding::kUtf8;
  int rows = 25;
  std::string lang = "C.UTF-8";
  std::vector<std::string> extraEnvironment;
  // Run as this user (name) through setpriv, with its own groups; empty: the test's own.
  std::string user;
};

class ConsoleClient {
 public:
  explicit ConsoleClient(ConsoleClientOptions options);
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  Screen& screen() { return screen_; }
  void type(std::string_view bytes);
  // Reads what is there without waiting; reaps the program once it ended.
  void pump();
  // The terminal hangs up: the master closes.
  void hangUp();
  std::optional<int> status() const { return status_; }

  // Waits, reading both the door's sides (when given) and this console, until done() holds.
  bool waitUntil(DoorRun* run, const std::function<bool()>& done,
                 const Deadline& deadline = stepDeadline());
  ::testing::AssertionResult waitForText(DoorRun* run, std::string_view text,
                                         const Deadline& deadline = stepDeadline());
  ::testing::AssertionResult waitForTextAt(DoorRun* run, int row, int column, std::string_view text,
                                           const Deadline& deadline = stepDeadline());
  // The exit status, once the program ended before the deadline.
  std::optional<int> waitForExit(DoorRun* run, const Deadline& deadline = stepDeadline());
  // Everything the program wrote (its messages come on standard error, the same terminal).
  const std::string& log() const { return screen_.log(); }

 private:
  // The terminal is read all the time, so the program never waits on it while the test
  // waits on the door; pump() hands what came to the screen.
  void readLoop();

  Pty pty_;
  Screen screen_;
  std::thread reader_;
  std::mutex mutex_;
  std::string arrived_;
  bool readEnded_ = false;
  std::atomic<bool> stop_{false};
  pid_t pid_ = -1;
  bool ended_ = false;
  std::optional<int> status_;
};

// The path of the built console program.
std::string consoleProgram();

}  // namespace e2e
