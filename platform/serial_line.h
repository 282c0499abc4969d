#pragma once

#include <memory>
#include <string>

#include "platform/line.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace platform {

// The caller's line on Linux. Port n is what the environment variable COMn names:
//   "stdio" (the default)  the door's standard input and output;
//   a device path          a serial port or one end of a pseudo-terminal, raw 8-bit, RTS/CTS,
//                          speed and framing as the BBS left them, DTR kept on close;
//   "fd:N"                 an inherited, already connected descriptor (a socket).
class SerialLine : public Line {
 public:
  SerialLine(Environment& environment, Terminal& terminal);
  ~SerialLine() override;

  void open(int port, int irq, int dataBits, int parity, long rate, int flowControl) override;
  void close() override;
  bool isOpen() const override;
  bool usesStandardIo() const override;
  void flushInput() override;
  bool dataWaiting() override;
  int readChar() override;
  bool carrierLost() override;
  void sendString(std::string_view bytes) override;
  bool carrierEventRaised() const override;
  int pollFd() const override;

 private:
  Environment& environment_;
  Terminal& terminal_;
  bool open_ = false;
  bool raised_ = false;
};

}  // namespace platform
