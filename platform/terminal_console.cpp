#include "platform/terminal_console.h"

#include <utility>

#include "platform/cp437.h"
#include "platform/descriptor.h"
#include "platform/signals.h"

namespace platform {

namespace {

// The PC numbers its colours blue-first, ANSI red-first.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Enough for what a person types or a terminal answers between two reads.
constexpr size_t kReadChunk = 256;

}  // namespace

std::string attributeSequence(int fgColor, int bgColor, bool blink) {
  std::string s = "\x1b[0";
  if (fgColor & 8) s += ";1";
  s += ";3" + std::to_string(kAnsiColour[fgColor & 7]);
  s += ";4" + std::to_string(kAnsiColour[bgColor & 7]);
  if (blink) s += ";5";
  s += "m";
  return s;
}

TerminalConsole::TerminalConsole(Terminal& terminal, Clock& clock, std::string namedPath)
    : terminal_(terminal),
      clock_(clock),
      namedPath_(std::move(namedPath)),
      decoder_(terminal.utf8()) {}

// The last text before the door ends (an error report, the farewell) still reaches the screen.
TerminalConsole::~TerminalConsole() { flush(); }

bool TerminalConsole::present() const { return !detached_ && !terminal_.heldByCaller(); }

bool TerminalConsole::interactive() const { return present() && terminal_.inputIsTerminal(); }

void TerminalConsole::write(std::string_view pcBytes) {
  cursorKnown_ = false;
  if (!terminal_.utf8()) {
    out_.append(pcBytes);
  } else {
    // 0..127 go as they are: escape sequences and line ends must keep working.
    for (char c : pcBytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 128)
        out_ += c;
      else
        appendUtf8(out_, cp437ToUnicode(b));
    }
  }
  flushWhenFull();
}

void TerminalConsole::writeGlyphs(std::string_view pcBytes) {
  cursorKnown_ = false;
  for (char c : pcBytes) {
    const auto b = static_cast<unsigned char>(c);
    if (terminal_.utf8())
      appendUtf8(out_, cp437ToUnicode(b));
    else
      out_ += cp437ToAscii(b);
  }
  flushWhenFull();
}

void TerminalConsole::bell() {
  out_ += '\a';
  flushWhenFull();
}

void TerminalConsole::setWindow(int topRow, int bottomRow) {
  cursorKnown_ = false;  // setting the region homes the cursor
  out_ += "\x1b[" + std::to_string(topRow) + ";" + std::to_string(bottomRow) + "r";
  if (present()) terminal_.noteWindowSet();
  flushWhenFull();
}

void TerminalConsole::moveCursor(int row, int column) {
  // The input loop puts the cursor back on every pass; a move to where it already stands
  // would cost a write to the terminal at every wake-up while the caller thinks.
  if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_) return;
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  flushWhenFull();
}

void TerminalConsole::setAttribute(int fgColor, int bgColor, bool blink) {
  out_ += attributeSequence(fgColor, bgColor, blink);
  if (present()) terminal_.noteColoursSet();
  flushWhenFull();
}

void TerminalConsole::showCursor(bool visible) {
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  if (present()) terminal_.noteCursorHidden(!visible);
  flushWhenFull();
}

void TerminalConsole::clear() {
  cursorKnown_ = false;
  out_ += "\x1b[2J\x1b[H";
  flushWhenFull();
}

void TerminalConsole::newLine() {
  cursorKnown_ = false;
  out_ += "\r\n";
  flushWhenFull();
}

void TerminalConsole::flushWhenFull() {
  if (out_.size() >= kHeldBytes) flush();
}

void TerminalConsole::flush() {
  if (present() && !out_.empty())
    // The sysop's own screen: it may be held (scroll lock) as long as the sysop likes.
    writeAll(
        terminal_.outputFd(), out_, [] { return hangupSignalled(); }, 0,
        [this] { return clock_.monotonicMs(); });
  out_.clear();
}

int TerminalConsole::inputFd() const {
  return present() && !inputEnded_ ? terminal_.inputFd() : -1;
}

void TerminalConsole::readKeyboard() {
  // Only when every decoded key has been taken, so a flood of input waits in the kernel.
  if (inputFd() < 0 || decoder_.hasKeys() || quiet_) return;
  char chunk[kReadChunk];
  size_t got = 0;
  switch (readAvailable(terminal_.inputFd(), chunk, sizeof chunk, got)) {
    case ReadOutcome::kData:
      decoder_.feed(std::string_view(chunk, got), clock_.monotonicMs());
      break;
    case ReadOutcome::kEnded:
      // End of file: no more keys, and nothing left to wake the waiter.
      inputEnded_ = true;
      break;
    case ReadOutcome::kNothing:
      break;
  }
}

std::string TerminalConsole::readKey() {
  if (!present()) return {};
  readKeyboard();
  return decoder_.next(clock_.monotonicMs());
}

bool TerminalConsole::keyPending() const {
  return present() && decoder_.ready(clock_.monotonicMs());
}

int TerminalConsole::msUntilKeySettles() const {
  return present() ? decoder_.msUntilSettled(clock_.monotonicMs()) : -1;
}

void TerminalConsole::suspend() {
  flush();
  cursorKnown_ = false;
  if (present()) terminal_.restore();
}

void TerminalConsole::resume() {
  if (present()) terminal_.enterRawMode();
}

bool TerminalConsole::reachedBy(const Line& line) const {
  if (namedPath_.empty()) return Console::reachedBy(line);
  if (!line.isOpen()) return false;
  const int fd = terminal_.inputFd();
  if (sameOpenFile(fd, line.pollFd())) return true;
  return line.sharesStandardIo() && (sameOpenFile(fd, 0) || sameOpenFile(fd, 1));
}

void TerminalConsole::detach() {
  flush();
  detached_ = true;
}

}  // namespace platform
