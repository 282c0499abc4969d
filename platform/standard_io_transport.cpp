#include "platform/standard_io_transport.h"

#include <fcntl.h>

namespace platform {

StandardIoTransport::StandardIoTransport(Terminal& terminal, LineWatch& watch)
    : StreamTransport(terminal.inputFd(), terminal.outputFd(), watch) {
  terminal.handToCaller();
  terminal.enterRawMode();
  // A blocking write to a caller who stops reading would wait past every limit; the mode the
  // BBS gave is put back on close. F_GETFL and F_SETFL fail only for a descriptor that is not
  // open, which the first read or write then reports as a lost line.
  savedFlags_ = ::fcntl(outputFd(), F_GETFL);
  if (savedFlags_ >= 0) ::fcntl(outputFd(), F_SETFL, savedFlags_ | O_NONBLOCK);
}

// Raw mode stays until the terminal is restored at exit, so that what the caller types while
// the line is closed for a moment is not echoed by the terminal.
void StandardIoTransport::close() {
  if (savedFlags_ >= 0) ::fcntl(outputFd(), F_SETFL, savedFlags_);
}

}  // namespace platform
