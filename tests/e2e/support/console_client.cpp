/*
 * Runs the console program as a child on its own pseudo-terminal, so that a test can type to it,
 * wait for what it draws and collect its exit status. A reader thread drains the terminal into a
 * buffer under the mutex. pump(), called by the test, moves that buffer to the screen and reaps
 * the child, so the waits keep calling it before they check their condition.
 */
#include "e2e/support/console_client.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace e2e {

std::string consoleProgram() { return SPRIZZLE_CONSOLE_BINARY; }

ConsoleClient::ConsoleClient(ConsoleClientOptions options)
    : pty_(openPty(options.rows, 80, false)), screen_(options.terminal, options.rows) {
  std::vector<std::string> argv;
  if (!options.user.empty()) {
    // setpriv executes the program in its own place, so pid_ and the exit status are still the
    // console's.
    argv = {"/usr/bin/setpriv", "--reuid=" + options.user, "--regid=" + options.user,
            "--init-groups", "--"};
  }
  argv.push_back(consoleProgram());
  for (const auto& a : options.arguments) argv.push_back(a);
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm", "LANG=" + options.lang,
                                  "LC_ALL=" + options.lang};
  for (const auto& e : options.extraEnvironment) env.push_back(e);
  // Both arrays are built before the fork, as another thread may hold the allocator's lock then
  // and the child must not allocate.
  std::vector<char*> argvPointers = execArray(argv);
  std::vector<char*> envPointers = execArray(env);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(pty_.slave, TIOCSCTTY, 0);
    ::dup2(pty_.slave, 0);
    ::dup2(pty_.slave, 1);
    ::dup2(pty_.slave, 2);
    ::closefrom(3);
    ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  // While the parent held the slave open, the master would never report the end of the child's
  // output.
  closeFd(pty_.slave);
  reader_ = std::thread([this] { readLoop(); });
}

void ConsoleClient::readLoop() {
  while (!stop_) {
    pollfd fd{pty_.master, POLLIN, 0};
    // The 20 ms limit lets the loop notice stop_ on a silent terminal, so a join returns soon.
    if (::poll(&fd, 1, 20) <= 0) continue;
    std::string bytes;
    const ReadStatus read = readAvailable(pty_.master, bytes);
    std::lock_guard lock(mutex_);
    arrived_ += bytes;
    if (read == ReadStatus::kEnded) {
      readEnded_ = true;
      return;
    }
  }
}

ConsoleClient::~ConsoleClient() {
  // The reader must be joined before the master closes, or it could poll a reused descriptor.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  // Once reaped, the pid may belong to another process, so it is not signalled.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  closeFd(pty_.master);
}

void ConsoleClient::type(std::string_view bytes) { writeAll(pty_.master, bytes, Deadline(5s)); }

void ConsoleClient::pump() {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    bytes = std::move(arrived_);
    arrived_.clear();
    if (readEnded_) ended_ = true;
  }
  if (!bytes.empty()) screen_.feed(bytes);
  if (!status_ && pid_ > 0) {
    int status = 0;
    // Death by a signal becomes 128 plus its number: SIGKILL, 9, gives 137.
    if (::waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

void ConsoleClient::hangUp() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  // Takes over the reader's last bytes; ended_ is then set by hand, since no reader is left to
  // report it.
  pump();
  closeFd(pty_.master);
  ended_ = true;
}

bool ConsoleClient::waitUntil(DoorRun* run, const std::function<bool()>& done,
                              const Deadline& deadline) {
  auto check = [&] {
    pump();
    return done();
  };
  if (run != nullptr) return run->waitUntil(check, deadline);
  for (;;) {
    if (check()) return true;
    if (deadline.expired()) return false;
    ::usleep(10000);
  }
}

::testing::AssertionResult ConsoleClient::waitForText(DoorRun* run, std::string_view text,
                                                      const Deadline& deadline) {
  if (waitUntil(
          run, [&] { return screen_.contains(text); }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the console never showed \"" << text << "\"\n"
                                       << screen_.dump();
}

::testing::AssertionResult ConsoleClient::waitForTextAt(DoorRun* run, int row, int column,
                                                        std::string_view text,
                                                        const Deadline& deadline) {
  if (waitUntil(
          run, [&] { return screen_.text(row, column, static_cast<int>(text.size())) == text; },
          deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the console never showed \"" << text << "\" at " << row << "," << column << "\n"
         << screen_.dump();
}

std::optional<int> ConsoleClient::waitForExit(DoorRun* run, const Deadline& deadline) {
  waitUntil(
      run, [&] { return status_.has_value(); }, deadline);
  // What it wrote last.
  for (int i = 0; i < 20 && !ended_; ++i) {
    ::usleep(5000);
    // The exit can be seen before the last output, so up to 20 rounds of 5 ms collect the rest.
    pump();
  }
  return status_;
}

}  // namespace e2e
