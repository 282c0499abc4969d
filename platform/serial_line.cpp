#include "platform/serial_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/descriptor.h"
#include "platform/line_choice.h"
#include "platform/signals.h"

namespace platform {

namespace {

// For the lines built without a clock of their own (tests of the line alone).
const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace

SerialLine::SerialLine(Environment& environment, Terminal& terminal)
    : SerialLine(environment, terminal, systemClock()) {}

SerialLine::SerialLine(Environment& environment, Terminal& terminal, const Clock& clock)
    : environment_(environment), terminal_(terminal), clock_(clock) {}

SerialLine::~SerialLine() { close(); }

void SerialLine::open(int port, int, int, int, long, int flowControl) {
  close();
  transport_.reset();
  raised_ = hungUp_ = throttled_ = modemLines_ = sharesStandardIo_ = false;
  if (port <= 0) return;

  const std::string name = "COM" + std::to_string(port);
  const LineChoice choice = chooseLine(environment_.get(name), handed_);
  transport_ = openTransport(choice, "open " + name, {terminal_, *this, telnet_, flowControl});
  inputFd_ = transport_->inputFd();
  outputFd_ = transport_->outputFd();
  // Whatever names the door's own standard input or output is the caller's, never the
  // sysop's keyboard: a caller must not reach the sysop keys or the shell.
  sharesStandardIo_ = transport_->usesStandardIo() || sameOpenFile(inputFd_, terminal_.inputFd()) ||
                      sameOpenFile(inputFd_, terminal_.outputFd());
  if (sharesStandardIo_) {
    terminal_.handToCaller();
    // The caller's bytes must arrive as they are typed, not a line at a time, under any name
    // for the door's terminal (fd:0 among them); the BBS's mode comes back at the end.
    terminal_.enterRawMode();
  }
  int bits = 0;
  modemLines_ = ::ioctl(inputFd_, TIOCMGET, &bits) == 0;
  open_ = true;
  unsent_ = true;
  transport_->begin();
}

void SerialLine::close() {
  forgetPolled();
  if (!open_) return;
  if (throttled_) throttle(false);
  transport_->close();
  open_ = false;
  inputFd_ = outputFd_ = -1;
  head_ = count_ = 0;
}

bool SerialLine::isOpen() const { return open_; }

bool SerialLine::usesStandardIo() const { return transport_ && transport_->usesStandardIo(); }

bool SerialLine::isDevice() const { return transport_ && transport_->isDevice(); }

// A device that is the door's own terminal under another name is not the door's to close.
bool SerialLine::refreshesWhenIdle() const {
  return transport_ && transport_->refreshesWhenIdle() && !sharesStandardIo();
}

void SerialLine::pump() {
  if (!open_ || hungUp_ || throttled_ || input_ == Input::kEmpty || count_ == kBufferSize) return;
  char chunk[kBufferSize];
  const size_t room = kBufferSize - count_;
  const bool polled = input_ == Input::kReadable;
  const Receipt receipt = transport_->receive(chunk, room, polled);
  if (receipt.outcome == ReadOutcome::kEnded) {
    hungUp_ = true;
    return;
  }
  // After the waiter's poll, a read that took less than it could found the queue empty, and
  // what comes next wakes the next wait. Otherwise ask before reading again: a read on
  // standard input, which may be blocking, must never wait.
  input_ = polled && receipt.outcome == ReadOutcome::kData && receipt.taken < room ? Input::kEmpty
                                                                                   : Input::kAsk;
  store(chunk, receipt.kept);
  if (count_ > kHighMark) throttle(true);
}

void SerialLine::notePolled(short revents) {
  // A hang-up is left to carrierLost(), which looks at both descriptors.
  if ((revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) != 0) return;
  noHangUp_ = true;
  input_ = (revents & POLLIN) != 0 ? Input::kReadable : Input::kEmpty;
}

void SerialLine::forgetPolled() {
  noHangUp_ = false;
  input_ = Input::kAsk;
}

void SerialLine::store(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    buffer_[(head_ + count_) % kBufferSize] = static_cast<unsigned char>(bytes[i]);
    ++count_;
  }
}

void SerialLine::throttle(bool on) {
  throttled_ = on;
  if (!modemLines_) return;
  int rts = TIOCM_RTS;
  // A refused RTS change leaves flow to the kernel's own buffer, which the door drains anyway.
  ::ioctl(inputFd_, on ? TIOCMBIC : TIOCMBIS, &rts);
}

void SerialLine::flushInput() {
  input_ = Input::kAsk;
  if (!open_) return;
  head_ = count_ = 0;
  if (::isatty(inputFd_) == 1) {
    // A refused flush leaves old bytes that the next prompt reads as typing: harmless.
    tcflush(inputFd_, TCIFLUSH);
  } else {
    // A socket or pipe has no flush: read away what is there now, a bounded amount. Through
    // the transport, so that telnet still answers the negotiation among the discarded bytes
    // and keeps its place in the stream.
    char chunk[4096];
    for (int i = 0; i < 16; ++i) {
      const ReadOutcome r = transport_->receive(chunk, sizeof chunk, false).outcome;
      if (r == ReadOutcome::kEnded) hungUp_ = true;
      if (r != ReadOutcome::kData) break;
    }
  }
  if (throttled_) throttle(false);
}

bool SerialLine::dataWaiting() {
  if (!open_) return false;
  pump();
  if (carrierLost()) {
    raised_ = true;
    return false;
  }
  return count_ > 0;
}

int SerialLine::readChar() {
  if (!open_) return 0;
  if (count_ == 0) pump();
  if (count_ == 0) return 0;
  const int byte = buffer_[head_];
  head_ = (head_ + 1) % kBufferSize;
  --count_;
  if (throttled_ && count_ < kLowMark) throttle(false);
  return byte;
}

bool SerialLine::modemCarrierLow() const {
  if (!modemLines_) return false;
  int bits = 0;
  if (::ioctl(inputFd_, TIOCMGET, &bits) != 0) return false;
  return (bits & TIOCM_CD) == 0;
}

bool SerialLine::carrierLost() {
  if (!open_) return false;
  if (hangupSignalled() || hungUp_) return true;
  // A hang-up since would have woken the waiter's poll, or fails the next write.
  if (noHangUp_) return modemCarrierLow();
  if (reportsHangUp(inputFd_) || (outputFd_ != inputFd_ && reportsHangUp(outputFd_))) {
    hungUp_ = true;
    return true;
  }
  return modemCarrierLow();
}

void SerialLine::sendString(std::string_view bytes) {
  if (!open_ || bytes.empty()) return;
  // The caller's first bytes go out without a poll of the descriptors first: a line gone
  // before the door came fails that send, which counts as the hang-up. A modem's dropped
  // carrier is still asked about, since the modem would take the bytes for commands.
  const bool first = std::exchange(unsent_, false);
  if (first ? hangupSignalled() || hungUp_ || modemCarrierLow() : carrierLost()) {
    raised_ = true;
    return;
  }
  // UTF-8 never holds the byte 255, so telnet's doubling finds nothing more to do after it.
  if (utf8_)
    transport_->send(cp437ToUtf8(bytes));
  else
    transport_->send(bytes);
}

bool SerialLine::stopSending() {
  if (carrierLost()) return true;
  if (!giveUp_ || askingGiveUp_) return false;
  askingGiveUp_ = true;
  const bool giveUp = giveUp_();
  askingGiveUp_ = false;
  return giveUp;
}

void SerialLine::sendFailed() {
  hungUp_ = true;
  raised_ = true;
}

bool SerialLine::outputUnsent() {
  if (!open_ || hungUp_) return false;
  // Sockets and serial ports say how much waits to go; a pseudo-terminal always says 0, but
  // it stops taking bytes when its reader lags far behind.
  int queued = 0;
  if (::ioctl(outputFd_, TIOCOUTQ, &queued) == 0 && queued > 0) return true;
  pollfd p{outputFd_, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 0;
}

bool SerialLine::carrierEventRaised() const { return raised_; }

// Not while the buffer is over its mark (nothing would be read) or after a hang-up (the
// descriptor would wake every poll at once).
int SerialLine::pollFd() const { return open_ && !hungUp_ && !throttled_ ? inputFd_ : -1; }

bool SerialLine::hangupSignalled() const { return platform::hangupSignalled(); }

}  // namespace platform
