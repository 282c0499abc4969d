#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/cp437.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace platform {

namespace {

// For the lines built without a clock of their own (tests of the line alone).
const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

constexpr std::string_view kDescriptorPrefix = "fd:";
constexpr std::string_view kTelnetPrefix = "telnet:";

// "fd:N" or "telnet:N" with N all digits, the prefix `prefix` characters long; -1 otherwise.
int descriptorNumber(const std::string& value, size_t prefix) {
  const std::string digits = value.substr(prefix);
  if (digits.empty() || digits.size() > 9) return -1;
  int fd = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// Bytes pass unchanged both ways, and nothing is read as a signal or flow-control character;
// speed and framing stay as the BBS set them.
void makeRaw(termios& mode, int flowControl) {
  mode.c_iflag &=
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  mode.c_oflag &= ~OPOST;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CREAD;
  // Closing must never drop DTR: the caller stays connected for the BBS.
  mode.c_cflag &= ~HUPCL;
  if (flowControl == 2) mode.c_cflag |= CRTSCTS;
  // With O_NONBLOCK an empty read says EAGAIN only when VMIN is not 0.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
}

}  // namespace

SerialLine::SerialLine(Environment& environment, Terminal& terminal)
    : SerialLine(environment, terminal, systemClock()) {}

SerialLine::SerialLine(Environment& environment, Terminal& terminal, const Clock& clock)
    : environment_(environment), terminal_(terminal), clock_(clock) {}

SerialLine::~SerialLine() { close(); }

void SerialLine::open(int port, int, int, int, long, int flowControl) {
  close();
  kind_ = Kind::kNone;
  raised_ = hungUp_ = throttled_ = modemLines_ = hasSavedMode_ = sharesStandardIo_ = false;
  savedFlags_ = -1;
  if (port <= 0) return;

  const std::string operation = "open COM" + std::to_string(port);
  const auto configured = environment_.get("COM" + std::to_string(port));
  const bool unset = !configured || configured->empty();
  const std::string value = unset ? "stdio" : *configured;
  negotiates_ = true;
  if (handed_ && (unset || handed_->overridesPorts)) {
    openHanded();
  } else if (value == "stdio") {
    kind_ = Kind::kStandardIo;
    openStandardIo();
  } else if (value.starts_with(kDescriptorPrefix)) {
    kind_ = Kind::kDescriptor;
    openDescriptor(value, kDescriptorPrefix.size(), operation);
  } else if (value.starts_with(kTelnetPrefix)) {
    kind_ = Kind::kTelnet;
    openDescriptor(value, kTelnetPrefix.size(), operation);
  } else {
    kind_ = Kind::kDevice;
    openDevice(value, operation, flowControl);
  }
  // Whatever names the door's own standard input or output is the caller's, never the
  // sysop's keyboard: a caller must not reach the sysop keys or the shell.
  sharesStandardIo_ = kind_ == Kind::kStandardIo || sameOpenFile(inputFd_, terminal_.inputFd()) ||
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
  if (kind_ == Kind::kTelnet && negotiates_)
    startTelnet();
  else if (kind_ == Kind::kTelnet)
    takeOverTelnet();
  else
    telnetFd_ = -1;
}

void SerialLine::openHanded() {
  const HandedLine line = *handed_;
  // A handle that names no inherited descriptor (-1 among them) means the caller is on the
  // door's own standard input and output, and so do 0, 1 and 2, which are those. Every
  // descriptor the door opens itself is close-on-exec, so one without that flag came from the
  // BBS.
  const int flags = line.fd <= 2 ? -1 : ::fcntl(line.fd, F_GETFD);
  if (line.kind == HandedLine::Kind::kStandardIo || flags < 0 || (flags & FD_CLOEXEC) != 0) {
    kind_ = Kind::kStandardIo;
    openStandardIo();
    return;
  }
  // A regular file or a pipe would be written into and read as keys: refused before either.
  if (!isSocketOrTerminal(line.fd)) throw DamagedHandle(line.fd);
  kind_ = line.kind == HandedLine::Kind::kDescriptor ? Kind::kDescriptor : Kind::kTelnet;
  negotiates_ = line.kind != HandedLine::Kind::kTelnetNegotiated;
  takeDescriptor(line.fd, "open the drop file's line", "descriptor " + std::to_string(line.fd));
}

void SerialLine::takeOverTelnet() {
  // Opened again on the same socket: the decoder keeps its place in the stream.
  if (telnetFd_ == inputFd_) return;
  telnet_.reset();
  telnetFd_ = inputFd_;
}

void SerialLine::startTelnet() {
  // Opened again on the same socket: the caller has answered already.
  if (telnet_.started() && telnetFd_ == inputFd_) return;
  telnet_.reset();
  telnetFd_ = inputFd_;
  sendRaw(telnet_.start());
}

void SerialLine::openStandardIo() {
  inputFd_ = terminal_.inputFd();
  outputFd_ = terminal_.outputFd();
  terminal_.handToCaller();
  terminal_.enterRawMode();
  // A blocking write to a caller who stops reading would wait past every limit; the mode the
  // BBS gave is put back on close. F_GETFL and F_SETFL fail only for a descriptor that is not
  // open, which the first read or write then reports as a lost line.
  savedFlags_ = ::fcntl(outputFd_, F_GETFL);
  if (savedFlags_ >= 0) ::fcntl(outputFd_, F_SETFL, savedFlags_ | O_NONBLOCK);
}

void SerialLine::openDevice(const std::string& path, const std::string& operation,
                            int flowControl) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, operation, path);
  termios mode{};
  // Not a terminal at all (a FIFO): used as it is.
  if (tcgetattr(fd, &mode) == 0) {
    savedMode_ = mode;
    savedMode_.c_cflag &= ~HUPCL;
    hasSavedMode_ = true;
    makeRaw(mode, flowControl);
    if (tcsetattr(fd, TCSANOW, &mode) != 0) {
      const int error = errno;
      ::close(fd);
      throw IoError(error, operation, path);
    }
    // A pseudo-terminal has no modem lines; that is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
  }
  inputFd_ = outputFd_ = fd;
}

void SerialLine::openDescriptor(const std::string& value, size_t prefix,
                                const std::string& operation) {
  const int fd = descriptorNumber(value, prefix);
  if (fd < 0) throw IoError(EINVAL, operation, value);
  takeDescriptor(fd, operation, value);
}

void SerialLine::takeDescriptor(int fd, const std::string& operation, const std::string& value) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) throw IoError(errno, operation, value);
  // A blocking descriptor would let one write wait on a caller who stops reading for ever.
  if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) throw IoError(errno, operation, value);
  savedFlags_ = flags;
  inputFd_ = outputFd_ = fd;
}

void SerialLine::close() {
  forgetPolled();
  if (!open_) return;
  if (throttled_) throttle(false);
  // Putting back what the door changed is best effort: a line that refuses is gone already, and
  // the door is leaving it either way.
  switch (kind_) {
    case Kind::kDevice:
      if (hasSavedMode_) tcsetattr(inputFd_, TCSANOW, &savedMode_);
      ::close(inputFd_);
      break;
    case Kind::kDescriptor:
    case Kind::kTelnet:
      // The descriptor is the BBS's: it stays open, in the mode it came in.
      ::fcntl(inputFd_, F_SETFL, savedFlags_);
      break;
    case Kind::kStandardIo:
      if (savedFlags_ >= 0) ::fcntl(outputFd_, F_SETFL, savedFlags_);
      // Raw mode stays until the terminal is restored at exit, so that what the caller types
      // while the line is closed for a moment is not echoed by the terminal.
    case Kind::kNone:
      break;
  }
  open_ = false;
  inputFd_ = outputFd_ = -1;
  head_ = count_ = 0;
}

bool SerialLine::isOpen() const { return open_; }

bool SerialLine::usesStandardIo() const { return kind_ == Kind::kStandardIo; }

void SerialLine::pump() {
  if (!open_ || hungUp_ || throttled_ || input_ == Input::kEmpty || count_ == kBufferSize) return;
  char chunk[kBufferSize];
  const size_t room = kBufferSize - count_;
  size_t got = 0;
  const bool polled = input_ == Input::kReadable;
  const ReadOutcome outcome =
      polled ? readReady(inputFd_, chunk, room, got) : readAvailable(inputFd_, chunk, room, got);
  if (outcome == ReadOutcome::kEnded) {
    hungUp_ = true;
    return;
  }
  // After the waiter's poll, a read that took less than it could found the queue empty, and
  // what comes next wakes the next wait. Otherwise ask before reading again: a read on
  // standard input, which may be blocking, must never wait.
  input_ = polled && outcome == ReadOutcome::kData && got < room ? Input::kEmpty : Input::kAsk;
  if (kind_ == Kind::kTelnet) {
    // Decoding never makes more bytes than it was given, so the data still fits.
    const TelnetDecoded decoded = telnet_.feed(std::string_view(chunk, got));
    store(decoded.data.data(), decoded.data.size());
    // The BBS negotiated before the door started; an answer of ours could undo what it agreed.
    if (negotiates_) sendRaw(decoded.replies);
  } else {
    store(chunk, got);
  }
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
    // A socket or pipe has no flush: read away what is there now, a bounded amount.
    char chunk[4096];
    size_t got = 0;
    for (int i = 0; i < 16; ++i) {
      const ReadOutcome r = readAvailable(inputFd_, chunk, sizeof chunk, got);
      if (r == ReadOutcome::kEnded) hungUp_ = true;
      if (r != ReadOutcome::kData) break;
      // The caller's negotiation among the discarded bytes is still answered, and the
      // decoder keeps its place in the stream.
      if (kind_ == Kind::kTelnet) {
        const std::string replies = telnet_.feed(std::string_view(chunk, got)).replies;
        if (negotiates_) sendRaw(replies);
      }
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
  if (carrierLost()) {
    raised_ = true;
    return;
  }
  // UTF-8 never holds the byte 255, so telnet's doubling finds nothing more to do after it.
  const std::string translated = utf8_ ? cp437ToUtf8(bytes) : std::string();
  const std::string_view out = utf8_ ? std::string_view(translated) : bytes;
  if (kind_ == Kind::kTelnet)
    sendRaw(TelnetCodec::encode(out));
  else
    sendRaw(out);
}

void SerialLine::sendRaw(std::string_view bytes) {
  if (!open_ || hungUp_ || bytes.empty()) return;
  const auto stop = [this] {
    if (carrierLost()) return true;
    if (!giveUp_ || askingGiveUp_) return false;
    askingGiveUp_ = true;
    const bool giveUp = giveUp_();
    askingGiveUp_ = false;
    return giveUp;
  };
  const WriteOutcome outcome = writeAll(outputFd_, bytes, stop, kStalledLineSeconds * 1000LL,
                                        [this] { return clock_.monotonicMs(); });
  if (outcome != WriteOutcome::kWritten) {
    hungUp_ = true;
    raised_ = true;
  }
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
