#include "platform/system.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr int kDefaultedSignals[] = {SIGHUP, SIGPIPE, SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGXFSZ};

[[noreturn]] void runShellChild(const std::string& shell, int consoleFd) {
  // On a console of its own the shell reads and writes there, never the door's standard I/O,
  // which may be the caller's.
  if (consoleFd >= 0) {
    for (int fd = 0; fd <= 2; ++fd)
      if (::dup2(consoleFd, fd) < 0) _exit(126);
  }
  // The shell gets the signals as a fresh program would: defaults, nothing blocked.
  // These calls fail only for an invalid signal number or mask, and theirs are fixed.
  for (int signal : kDefaultedSignals) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Run directly, never through "sh -c", so nothing in the name is read as a command.
  execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
  const std::string message =
      "sprizzle: cannot run the shell " + shell + ": " + std::strerror(errno) + "\r\n";
  (void)!::write(2, message.data(), message.size());
  _exit(127);
}

// A job-control shell moves the terminal to its own process group; if it ended without
// giving it back, take it back, or the door's next terminal call would stop it.
void takeTerminalBack(int fd) {
  if (::isatty(fd) != 1 || tcgetpgrp(fd) == getpgrp()) return;
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // sigaction fails only for an invalid signal. If the terminal cannot be taken back there is
  // nothing better to do: the door goes on, and its next terminal call reports the failure.
  sigaction(SIGTTOU, &ignore, &old);
  (void)tcsetpgrp(fd, getpgrp());
  sigaction(SIGTTOU, &old, nullptr);
}

bool sameObject(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void writeToErrorLog(std::string_view text) {
  struct stat error {};
  if (::fstat(2, &error) != 0) return;
  if (!S_ISFIFO(error.st_mode) && !S_ISREG(error.st_mode)) return;
  if (sameObject(error, 0) || sameObject(error, 1)) return;
  (void)!::write(2, text.data(), text.size());
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

std::optional<std::string> SystemEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void SystemShell::runInteractive() {
  // Only a sysop at a real local terminal gets a shell; never the caller's line.
  if (!offered_ || !console_.interactive()) return;
  const char* fromEnvironment = std::getenv("SHELL");
  const std::string shell =
      fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/bin/sh";

  console_.suspend();
  // Like system(): the keyboard's interrupt and quit are the shell's while it runs.
  struct sigaction ignore {};
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // sigaction fails only for an invalid signal, and these are fixed.
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  const pid_t child = fork();
  if (child == 0) runShellChild(shell, consoleFd_);
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    // No process to spare: the sysop is told, and the door comes straight back.
    const std::string message =
        "sprizzle: cannot start the shell " + shell + ": " + std::strerror(errno) + "\r\n";
    (void)!::write(consoleFd_ >= 0 ? consoleFd_ : 2, message.data(), message.size());
  }

  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  takeTerminalBack(consoleFd_ >= 0 ? consoleFd_ : 0);
  console_.resume();
}

}  // namespace platform
