#pragma once

#include <termios.h>

namespace platform {

// The terminal the door was started from (standard input and output). Raw mode is taken only
// where standard input is a terminal, and the saved mode is put back by restore() and by the
// destructor, on every way out.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool inputIsTerminal() const { return inputIsTerminal_; }
  bool outputIsTerminal() const { return outputIsTerminal_; }
  // True when the locale asks for UTF-8, so PC characters are translated for the console.
  bool utf8() const { return utf8_; }

  void enterRawMode();
  void restore();

 private:
  bool inputIsTerminal_ = false;
  bool outputIsTerminal_ = false;
  bool utf8_ = false;
  bool raw_ = false;
  termios saved_{};
};

}  // namespace platform
