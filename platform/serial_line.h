#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/line.h"
#include "platform/platform.h"
#include "platform/telnet_filter.h"
#include "platform/terminal.h"
#include "platform/transport.h"

namespace platform {

// The caller's line on Linux: what every kind of line does (the receive buffer and its
// flow-control marks, carrier watch, the waiter's hooks, the character-set translation),
// over the transport that port n's COMn setting or the drop file's handed line chooses
// (platform/line_choice.h). The interrupt line, data bits, parity and rate of open() have no
// meaning here: the BBS has set the line up already.
class SerialLine : public Line, private LineWatch {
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
  bool isDevice() const override;
  bool refreshesWhenIdle() const override;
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
  // What the transport asks while it sends.
  bool stopSending() override;
  int64_t nowMs() const override { return clock_.monotonicMs(); }
  bool lineGone() const override { return !open_ || hungUp_; }
  void sendFailed() override;

  void pump();
  void store(const char* bytes, size_t size);
  void throttle(bool on);
  bool modemCarrierLow() const;

  Environment& environment_;
  Terminal& terminal_;
  const Clock& clock_;
  std::function<bool()> giveUp_;
  bool askingGiveUp_ = false;
  std::optional<HandedLine> handed_;
  // The transport of the last open, kept after close for what it says about the line.
  std::unique_ptr<Transport> transport_;
  TelnetSession telnet_;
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
  // Nothing was sent since the open: the first send asks the descriptors nothing first.
  bool unsent_ = false;
  int inputFd_ = -1;
  int outputFd_ = -1;
  // Whether the line answers TIOCMGET, so it has a carrier-detect line to watch.
  bool modemLines_ = false;

  std::array<unsigned char, kBufferSize> buffer_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace platform
