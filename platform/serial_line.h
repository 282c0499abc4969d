#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/line.h"
#include "platform/platform.h"
#include "platform/telnet_codec.h"
#include "platform/terminal.h"

namespace platform {

// The caller's line on Linux. Port n is what the environment variable COMn names:
//   "stdio" (the default)  the door's standard input and output;
//   a device path          a serial port or one end of a pseudo-terminal, raw 8-bit, RTS/CTS,
//                          speed and framing as the BBS left them, DTR kept on close;
//   "fd:N"                 an inherited, already connected descriptor (a socket), every byte
//                          passed as it is, for a BBS that speaks telnet itself;
//   "telnet:N"             an inherited raw telnet socket: the door speaks telnet on it, asks
//                          for 8-bit bytes and its own echo, answers the caller's negotiation
//                          and keeps commands out of the data.
// With COMn unset, the line the drop file handed over (useWhenUnset) is used, else "stdio".
// The interrupt line, data bits, parity and rate of open() have no meaning here: the BBS has
// set the line up already.
class SerialLine : public Line {
 public:
  static constexpr size_t kBufferSize = 2048;
  // Above the high mark the kernel is no longer drained, so that its flow control holds the
  // sender; below the low mark draining starts again.
  static constexpr size_t kHighMark = 1536;
  static constexpr size_t kLowMark = 512;

  SerialLine(Environment& environment, Terminal& terminal);
  SerialLine(Environment& environment, Terminal& terminal, const Clock& clock);
  ~SerialLine() override;

  void open(int port, int irq, int dataBits, int parity, long rate, int flowControl) override;
  void close() override;
  bool isOpen() const override;
  void useWhenUnset(const HandedLine& line) override { handed_ = line; }
  bool usesStandardIo() const override;
  bool sharesStandardIo() const override { return open_ && sharesStandardIo_; }
  bool isDevice() const override { return kind_ == Kind::kDevice; }
  void sendUtf8(bool on) override { utf8_ = on; }
  void flushInput() override;
  bool dataWaiting() override;
  int readChar() override;
  bool carrierLost() override;
  bool hangupSignalled() const override;
  void sendString(std::string_view bytes) override;
  bool carrierEventRaised() const override;
  void setWriteGiveUp(std::function<bool()> giveUp) override { giveUp_ = std::move(giveUp); }
  bool outputUnsent() override;
  int pollFd() const override;
  bool bytesBuffered() const override { return count_ > 0; }
  void notePolled(short revents) override;
  void forgetPolled() override;

  // Bytes in the receive buffer: data bytes, with any telnet taken off.
  size_t buffered() const { return count_; }

 private:
  enum class Kind { kNone, kStandardIo, kDevice, kDescriptor, kTelnet };

  void openStandardIo();
  void openDevice(const std::string& path, const std::string& operation, int flowControl);
  void openDescriptor(const std::string& value, size_t prefix, const std::string& operation);
  void openHanded();
  void takeDescriptor(int fd, const std::string& operation, const std::string& value);
  void startTelnet();
  void takeOverTelnet();
  void pump();
  void store(const char* bytes, size_t size);
  // Writes bytes as they are; a failed write is a line that is gone.
  void sendRaw(std::string_view bytes);
  void throttle(bool on);
  bool modemCarrierLow() const;

  Environment& environment_;
  Terminal& terminal_;
  const Clock& clock_;
  std::function<bool()> giveUp_;
  bool askingGiveUp_ = false;
  Kind kind_ = Kind::kNone;
  std::optional<HandedLine> handed_;
  // On kTelnet: whether the door negotiates itself, or the BBS did before the door started.
  bool negotiates_ = true;
  bool open_ = false;
  bool raised_ = false;
  bool hungUp_ = false;
  bool sharesStandardIo_ = false;
  bool throttled_ = false;
  bool utf8_ = false;
  // What the waiter's last poll saw on the descriptor, trusted until the next wait: no
  // hang-up (so carrierLost() need not ask), and whether a read finds a byte.
  enum class Input { kAsk, kReadable, kEmpty };
  bool noHangUp_ = false;
  Input input_ = Input::kAsk;
  int inputFd_ = -1;
  int outputFd_ = -1;
  // Whether the device answers TIOCMGET, so it has a carrier-detect line to watch.
  bool modemLines_ = false;
  bool hasSavedMode_ = false;
  termios savedMode_{};
  int savedFlags_ = -1;

  // Kept while the line is closed and opened again on the same socket (the idle refresh), so
  // that the caller is not asked again and a sequence cut by the close still decodes.
  TelnetCodec telnet_;
  int telnetFd_ = -1;

  std::array<unsigned char, kBufferSize> buffer_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace platform
