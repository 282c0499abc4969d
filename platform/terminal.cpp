#include "platform/terminal.h"

#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace platform {

namespace {

enum ScreenChange { kWindow = 1, kCursor = 2, kColours = 4 };

// A copy of each terminal in raw mode, kept where a signal handler may read it: the handler
// may only set the mode and write. There are at most two: standard I/O, and a console the
// sysop named on a terminal of its own.
struct Published {
  volatile sig_atomic_t on = 0;
  volatile sig_atomic_t changes = 0;
  int input = -1;
  int output = -1;
  termios mode{};
  Terminal* owner = nullptr;
};
Published publishedSlots[2];

// The mode set with TCSETS itself, as TCSANOW does: the C library's tcsetattr asks for the
// mode before and after setting it, two more calls, for speeds and a parity check that raw
// mode never touches. The C library's termios begins with the kernel's.
int setMode(int fd, const termios& mode) { return ::ioctl(fd, TCSETS, &mode); }

void writeConstant(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

// Saving and restoring the cursor around the reset keeps it where it was: ESC [ r alone
// would send it to the top left. (ESC 7, ESC [ r, ESC 8 in octal escapes.)
constexpr char kResetWindow[] = "\0337\033[r\0338";
constexpr char kResetColours[] = "\033[0m";
constexpr char kShowCursor[] = "\033[?25h";

void undoScreenChanges(int fd, int changes) {
  if (changes & kColours) writeConstant(fd, kResetColours, sizeof kResetColours - 1);
  if (changes & kWindow) writeConstant(fd, kResetWindow, sizeof kResetWindow - 1);
  if (changes & kCursor) writeConstant(fd, kShowCursor, sizeof kShowCursor - 1);
}

void restoreFromSignal(int signal) {
  for (Published& slot : publishedSlots) {
    if (!slot.on) continue;
    // On the way out of a signal nothing can be done about a failure: best effort.
    if (slot.input >= 0) (void)setMode(slot.input, slot.mode);
    undoScreenChanges(slot.output, slot.changes);
  }
  // SA_RESETHAND put the default action back; SA_NODEFER lets it act now.
  ::raise(signal);
}

void restoreAtExit() {
  for (Published& slot : publishedSlots)
    if (slot.owner != nullptr) slot.owner->restore();
}

void installExitHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  for (int signal : {SIGINT, SIGQUIT, SIGABRT}) {
    struct sigaction old {};
    // sigaction fails only for an invalid signal, and these three are fixed.
    sigaction(signal, nullptr, &old);
    // An ignored signal (a BBS that starts doors that way) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = restoreFromSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

// Read from the environment as the C library's setlocale would choose (LC_ALL, then LC_CTYPE,
// then LANG), without loading the locale itself: that alone would cost the door a sixth of
// its memory.
bool localeIsUtf8() {
  const char* chosen = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  if (chosen == nullptr) return false;
  const char* dot = std::strchr(chosen, '.');
  if (dot == nullptr) return false;
  std::string codeset(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

Terminal::Terminal() : Terminal(0, 1, localeIsUtf8()) {}

Terminal::Terminal(int inputFd, int outputFd, bool utf8)
    : inputFd_(inputFd), outputFd_(outputFd), utf8_(utf8) {
  // A terminal is what answers a mode query (as isatty asks); the answer is kept for the
  // first raw mode. No call for a terminal that is not there (-1: no console of its own).
  inputIsTerminal_ = inputFd >= 0 && tcgetattr(inputFd, &saved_) == 0;
  modeRead_ = inputIsTerminal_;
}

bool Terminal::outputIsTerminal() const {
  return outputFd_ == inputFd_ ? inputIsTerminal_ : outputFd_ >= 0 && ::isatty(outputFd_) == 1;
}

Terminal::~Terminal() { restore(); }

void Terminal::enterRawMode() {
  if (raw_ || !inputIsTerminal_) return;
  // The mode read when the terminal was taken, unless a raw mode came and went since (a
  // shell, a restore): then the mode as it is now.
  if (!modeRead_ && tcgetattr(inputFd_, &saved_) != 0) return;
  modeRead_ = false;
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Reads are only made after poll says there is something; VMIN 1 keeps a read that finds
  // nothing from looking like end of file.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: input already typed (the caller's, on standard input) must not be thrown away.
  if (setMode(inputFd_, raw) != 0) return;
  raw_ = true;
  publish();
}

void Terminal::restore() {
  if (raw_) {
    // Restoring runs from destructors and exit hooks, which cannot report; a terminal that
    // refuses its old mode is gone anyway.
    (void)setMode(inputFd_, saved_);
    raw_ = false;
  }
  if (screenChanges_ != 0) {
    undoScreenChanges(outputFd_, screenChanges_);
    screenChanges_ = 0;
  }
  publish();
}

void Terminal::noteWindowSet() {
  screenChanges_ |= kWindow;
  publish();
}

void Terminal::noteCursorHidden(bool hidden) {
  if (hidden)
    screenChanges_ |= kCursor;
  else
    screenChanges_ &= ~kCursor;
  publish();
}

void Terminal::noteColoursSet() {
  screenChanges_ |= kColours;
  publish();
}

// The copy is taken down while it changes, so a signal never sees half of it.
void Terminal::publish() {
  Published* mine = nullptr;
  for (Published& slot : publishedSlots)
    if (slot.owner == this) mine = &slot;
  if (!raw_ && screenChanges_ == 0) {
    if (mine != nullptr) {
      mine->on = 0;
      mine->owner = nullptr;
    }
    return;
  }
  for (Published& slot : publishedSlots)
    if (mine == nullptr && slot.owner == nullptr) mine = &slot;
  // A third terminal has no slot; only a test makes one, and its restore() still runs.
  if (mine == nullptr) return;
  installExitHooks();
  mine->on = 0;
  mine->owner = this;
  mine->input = inputFd_;
  mine->output = outputFd_;
  mine->mode = saved_;
  mine->changes = screenChanges_;
  // Without raw mode the saved mode is not ours to set; only the screen is put back.
  if (!raw_) mine->input = -1;
  mine->on = 1;
}

}  // namespace platform
