#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace platform {

// The select-graphic-rendition sequence for a PC attribute: the bright colours 8..15 as bold.
std::string attributeSequence(int fgColor, int bgColor, bool blink);

// The sysop's console: the door's standard output as an ANSI terminal (PC characters turned
// into UTF-8 where the locale wants it) and its standard input as the keyboard, with cursor,
// Home, F1-F10, Alt-letter and Esc sequences turned into PC key codes.
class TerminalConsole : public Console {
 public:
  // namedPath: the device the sysop named, when the terminal is not the door's standard I/O.
  TerminalConsole(Terminal& terminal, Clock& clock, std::string namedPath = {});
  ~TerminalConsole() override;

  bool present() const override;
  bool interactive() const override;
  void write(std::string_view pcBytes) override;
  void writeGlyphs(std::string_view pcBytes) override;
  void bell() override;
  void setWindow(int topRow, int bottomRow) override;
  void moveCursor(int row, int column) override;
  void setAttribute(int fgColor, int bgColor, bool blink) override;
  void showCursor(bool visible) override;
  void clear() override;
  void newLine() override;
  void flush() override;
  int inputFd() const override;
  std::string readKey() override;
  bool keyPending() const override;
  void noteQuiet() override { quiet_ = true; }
  void forgetQuiet() override { quiet_ = false; }
  int msUntilKeySettles() const override;
  void suspend() override;
  void resume() override;
  void detach() override;
  std::string namedPath() const override { return namedPath_; }
  bool reachedBy(const Line& line) const override;

 private:
  // Every call adds its bytes here; they reach the terminal in one write at flush(), or when
  // this much has gathered.
  static constexpr size_t kHeldBytes = 16384;
  void flushWhenFull();
  void readKeyboard();

  Terminal& terminal_;
  Clock& clock_;
  std::string namedPath_;
  KeyDecoder decoder_;
  std::string out_;
  bool detached_ = false;
  bool inputEnded_ = false;
  bool cursorKnown_ = false;
  bool quiet_ = false;  // the waiter's last poll saw no key
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
};

}  // namespace platform
