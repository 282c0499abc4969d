#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace platform {

// PC key texts as the door reads them: "" for no key, one character for an ordinary key,
// and two characters, NUL and the scan code, for an extended key.
namespace keys {
inline constexpr char kHome = 0x47, kUp = 0x48, kLeft = 0x4B, kRight = 0x4D, kDown = 0x50;
inline constexpr char kF1 = 0x3B, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF7 = 0x41, kF8 = 0x42,
                      kF9 = 0x43, kF10 = 0x44;
inline constexpr char kAltX = 0x2D, kAltN = 0x31;
inline std::string extended(char scan) { return std::string(1, '\0') + scan; }
}  // namespace keys

// The sysop's screen and keyboard. The screen is 80 x 25 in the PC character set; rows 24
// and 25 hold the status line, and the text window (scrolling region) keeps them clear of the
// door's scrolling text.
class Console {
 public:
  virtual ~Console() = default;

  // False when there is no local screen at all (the caller is on standard I/O).
  virtual bool present() const = 0;
  // True when the keyboard is a terminal a person types on.
  virtual bool interactive() const = 0;

  // Bytes as the console device gets them: PC characters and ANSI sequences.
  virtual void write(std::string_view pcBytes) = 0;
  // Every byte shown as its PC glyph, control codes included (the arrows 24..27).
  virtual void writeGlyphs(std::string_view pcBytes) = 0;
  virtual void bell() = 0;

  // What the PC's BIOS offered: rows and columns count from 1.
  virtual void setWindow(int topRow, int bottomRow) = 0;
  virtual void moveCursor(int row, int column) = 0;
  virtual void setAttribute(int fgColor, int bgColor, bool blink) = 0;
  virtual void showCursor(bool visible) = 0;
  virtual void clear() = 0;
  // Ends the line within the text window, scrolling it at its bottom row.
  virtual void newLine() = 0;
  // What the calls above made may wait in a buffer until this; the waiter calls it before it
  // sleeps, so the caller's copy of a text always goes first and the sysop's follows at once.
  virtual void flush() {}

  // Descriptor to sleep on for keys; -1 when there is no keyboard.
  virtual int inputFd() const = 0;
  // The next key without waiting, in the PC key text form above.
  virtual std::string readKey() = 0;
  // True when a key (or part of one) is already buffered and reading must not sleep.
  virtual bool keyPending() const = 0;
  // As for the line: the waiter saw the keyboard quiet, until forgetQuiet().
  virtual void noteQuiet() {}
  virtual void forgetQuiet() {}
  // Milliseconds until a key sequence cut short (a lone Esc) is settled and readKey() gives
  // it; -1 when none waits. The waiter sleeps no longer than this.
  virtual int msUntilKeySettles() const = 0;

  // Gives the terminal back in its normal mode (for a shell) and takes it again; the door
  // first takes it (raw keys) at start-up with resume().
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // Stops using the local screen and keyboard for good: the caller is on them.
  virtual void detach() = 0;

  // The device the sysop named for the console; empty for the door's own terminal.
  virtual std::string namedPath() const { return {}; }
  // True when the caller's bytes reach this console through the open line: it is the line's
  // own device under any name, or the door's standard I/O while the line shares it.
  virtual bool reachedBy(const Line& line) const {
    return line.isOpen() && line.sharesStandardIo();
  }

  // Further descriptors the waiter sleeps on for this console (the sockets of consoles that
  // attach), at most `max`, -1 for a place to skip; what the poll found on each comes back
  // through noteWatched in the same order.
  virtual size_t watchedFds(int* fds, size_t max) const {
    (void)fds;
    (void)max;
    return 0;
  }
  virtual void noteWatched(const short* revents, size_t count) {
    (void)revents;
    (void)count;
  }
};

}  // namespace platform
