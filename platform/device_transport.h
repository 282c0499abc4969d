#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/transport.h"

namespace platform {

// A device the door opens itself by its path: a serial port or one end of a pseudo-terminal,
// raw 8-bit, speed and framing as the BBS left them, DTR kept on close. Some modems and
// drivers go deaf on an idle line, so this is the line the door refreshes when idle.
class DeviceTransport : public StreamTransport {
 public:
  // Flow control 2 is RTS/CTS. Throws IoError naming `operation` and the path.
  static std::unique_ptr<DeviceTransport> open(const std::string& path,
                                               const std::string& operation, int flowControl,
                                               LineWatch& watch);

  DeviceTransport(int fd, LineWatch& watch) : StreamTransport(fd, fd, watch) {}

  void close() override;
  bool isDevice() const override { return true; }
  bool refreshesWhenIdle() const override { return true; }

 private:
  // The mode found at open, put back on close; a FIFO has none.
  bool hasSavedMode_ = false;
  termios savedMode_{};
};

}  // namespace platform
