#pragma once

#include <cstddef>
#include <string_view>

#include "platform/descriptor.h"

namespace platform {

// What a transport asks of the line it serves while it sends.
class LineWatch {
 public:
  virtual ~LineWatch() = default;
  // True when a send waiting for room should end: the carrier is gone or the door gives up.
  virtual bool stopSending() = 0;
  virtual int64_t nowMs() const = 0;
  // True once the line is closed or found gone: nothing more is sent.
  virtual bool lineGone() const = 0;
  // A send failed, stalled or was stopped: the line counts as gone.
  virtual void sendFailed() = 0;
};

// What one receive took off the descriptor and what of it is the caller's data.
struct Receipt {
  ReadOutcome outcome = ReadOutcome::kNothing;
  size_t taken = 0;  // bytes read from the descriptor
  size_t kept = 0;   // data bytes left at the start of the buffer (never more than taken)
};

// One kind of caller line: the descriptors bytes travel on, how they are read and written,
// and what opening it changed and closing puts back. A filter stacks on another transport.
class Transport {
 public:
  virtual ~Transport() = default;

  virtual int inputFd() const = 0;
  virtual int outputFd() const = 0;
  // Called once the line is open, for what a transport says first (telnet's opening).
  virtual void begin() {}
  // Reads what is there, at most `room` bytes; `polled` says a poll has just found input, so
  // the read needs no poll of its own.
  virtual Receipt receive(char* into, size_t room, bool polled) = 0;
  // Sends every byte, or tells the line's watch that the line is gone.
  virtual void send(std::string_view bytes) = 0;
  // Puts back what opening changed. Best effort: a line that refuses is gone already.
  virtual void close() = 0;

  virtual bool usesStandardIo() const { return false; }
  virtual bool isDevice() const { return false; }
  // True when an idle line is closed and opened again now and then, to wake a port gone deaf.
  virtual bool refreshesWhenIdle() const { return false; }
};

// A transport on descriptors: bytes read and written as they are.
class StreamTransport : public Transport {
 public:
  // `socket`: the output is a socket, written without SIGPIPE.
  StreamTransport(int inputFd, int outputFd, LineWatch& watch, bool socket = false)
      : inputFd_(inputFd), outputFd_(outputFd), socket_(socket), watch_(watch) {}

  int inputFd() const override { return inputFd_; }
  int outputFd() const override { return outputFd_; }
  Receipt receive(char* into, size_t room, bool polled) override;
  void send(std::string_view bytes) override;

 private:
  int inputFd_;
  int outputFd_;
  bool socket_;
  LineWatch& watch_;
};

}  // namespace platform
