#pragma once

#include <termios.h>

namespace platform {

// The terminal the door was started from (standard input and output). Raw mode is taken only
// where standard input is a terminal, and the saved mode is put back by restore() and by the
// destructor, on every way out: also at exit() and on SIGINT, SIGQUIT and SIGABRT, which
// then go on to end the program as they would have.
class Terminal {
 public:
  // Standard input and output; UTF-8 when the locale asks for it.
  Terminal();
  // Other descriptors, for tests.
  Terminal(int inputFd, int outputFd, bool utf8);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int inputFd() const { return inputFd_; }
  int outputFd() const { return outputFd_; }
  bool inputIsTerminal() const { return inputIsTerminal_; }
  // Asked when asked: the door's start needs only the input's answer.
  bool outputIsTerminal() const;
  // True when the locale asks for UTF-8, so PC characters are translated for the console.
  bool utf8() const { return utf8_; }

  // No echo, no line editing, no signals from keys, bytes as they are both ways. Idempotent.
  void enterRawMode();
  bool rawMode() const { return raw_; }
  // The saved mode again, and the cursor and scrolling region if the console changed them.
  // Idempotent.
  void restore();

  // What the console changed on the screen, so restore() knows what to put back.
  void noteWindowSet();
  void noteCursorHidden(bool hidden);
  void noteColoursSet();

  // The caller is on standard input and output: from now on they are the line's, never the
  // sysop's console.
  void handToCaller() { heldByCaller_ = true; }
  bool heldByCaller() const { return heldByCaller_; }

 private:
  void publish();

  int inputFd_;
  int outputFd_;
  bool inputIsTerminal_ = false;
  bool utf8_ = false;
  bool raw_ = false;
  // saved_ holds the mode read at construction, not yet used for a raw mode.
  bool modeRead_ = false;
  bool heldByCaller_ = false;
  int screenChanges_ = 0;
  termios saved_{};
};

// True when LC_CTYPE from the environment names UTF-8; the program's own locale is left as
// it was.
bool localeIsUtf8();

}  // namespace platform
