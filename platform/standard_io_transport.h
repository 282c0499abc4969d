#pragma once

#include "platform/terminal.h"
#include "platform/transport.h"

namespace platform {

// The caller on the door's own standard input and output (a BBS that relays its caller
// through a pseudo-terminal or pipes, or a local logon).
class StandardIoTransport : public StreamTransport {
 public:
  StandardIoTransport(Terminal& terminal, LineWatch& watch);

  void close() override;
  bool usesStandardIo() const override { return true; }

 private:
  // The output's file status flags as the BBS gave them; -1 when they could not be read.
  int savedFlags_ = -1;
};

}  // namespace platform
