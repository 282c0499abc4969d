// Placeholder until the real console lands.
#include "platform/terminal_console.h"

#include <unistd.h>

namespace platform {

TerminalConsole::TerminalConsole(Terminal& terminal, Clock& clock)
    : terminal_(terminal), clock_(clock) {}
bool TerminalConsole::present() const { return !detached_; }
bool TerminalConsole::interactive() const { return !detached_ && terminal_.inputIsTerminal(); }
void TerminalConsole::write(std::string_view bytes) {
  if (!detached_) (void)!::write(1, bytes.data(), bytes.size());
}
void TerminalConsole::writeGlyphs(std::string_view bytes) { write(bytes); }
void TerminalConsole::bell() { write("\a"); }
void TerminalConsole::setWindow(int, int) {}
void TerminalConsole::moveCursor(int, int) {}
void TerminalConsole::setAttribute(int, int, bool) {}
void TerminalConsole::showCursor(bool) {}
void TerminalConsole::clear() {}
void TerminalConsole::newLine() { write("\r\n"); }
int TerminalConsole::inputFd() const { return detached_ ? -1 : 0; }
std::string TerminalConsole::readKey() {
  char c;
  if (::read(0, &c, 1) == 1) return std::string(1, c);
  return {};
}
bool TerminalConsole::keyPending() const { return false; }
void TerminalConsole::suspend() {}
void TerminalConsole::resume() {}
void TerminalConsole::detach() { detached_ = true; }

}  // namespace platform
