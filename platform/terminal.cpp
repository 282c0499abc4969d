// Placeholder until the real terminal lands.
#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

Terminal::Terminal() {
  inputIsTerminal_ = ::isatty(0) == 1;
  outputIsTerminal_ = ::isatty(1) == 1;
}
Terminal::~Terminal() { restore(); }
void Terminal::enterRawMode() {}
void Terminal::restore() {}

}  // namespace platform
