#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A caller whose line takes no byte for this long is gone, as if the carrier had dropped:
// a caller who sends but never reads must not hold the node.
inline constexpr int kStalledLineSeconds = 60;

// A line the drop file hands over by itself, for a port whose COMn is not set.
struct HandedLine {
  enum class Kind {
    kStandardIo,  // the door's standard input and output
    kDescriptor,  // an inherited descriptor, every byte passed as it is
    // An inherited socket on which the BBS has negotiated telnet already, or from which it
    // has removed telnet: commands are taken out of what arrives, 255 is sent doubled, and
    // the door starts no negotiation and answers none.
    kTelnetNegotiated,
  };
  Kind kind = Kind::kStandardIo;
  int fd = -1;
  // A drop file's local logon from a BBS: its caller is on standard I/O whatever a COMn says.
  bool overridesPorts = false;
};

// The handle a drop file names is open but neither a socket nor a terminal (a regular file, a
// pipe): no BBS hands a caller over that way, so the drop file is damaged. Nothing has been
// read from or written to the descriptor.
class DamagedHandle : public std::runtime_error {
 public:
  explicit DamagedHandle(int fd)
      : std::runtime_error("descriptor " + std::to_string(fd) + " is no socket or terminal"),
        fd_(fd) {}
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The caller's line, as the door's serial driver offers it: a port opened by number, bytes
// in through a 2048-byte receive buffer, bytes out, and carrier watch. On this platform port
// n is whatever the environment variable COMn names: "stdio" (the default), a device path,
// "fd:N" for an inherited, connected descriptor, or "telnet:N" for one on which the door
// speaks telnet itself (platform/line_choice.h maps each onto its transport).
class Line {
 public:
  virtual ~Line() = default;

  // Port 0 is no port: nothing is sent and the carrier never counts as lost. Throws IoError
  // when the line cannot be opened.
  virtual void open(int port, int irq, int dataBits, int parity, long rate, int flowControl) = 0;
  // Never drops DTR: the caller stays connected for the BBS.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // From now on a port whose COMn is unset or empty opens `line`; one whose descriptor is not
  // open opens standard I/O instead, and so do handles 0, 1 and 2. An explicit COMn still wins,
  // unless the line overridesPorts. Throws DamagedHandle from open() for a handle that is open
  // but no socket or terminal.
  virtual void useWhenUnset(const HandedLine& line) { (void)line; }
  // True when the line is the door's own standard input and output.
  virtual bool usesStandardIo() const = 0;
  // True when the caller's bytes arrive on the door's own standard input or output: standard
  // I/O itself, or a port that is the same terminal or file under another name.
  virtual bool sharesStandardIo() const { return usesStandardIo(); }
  // True when the line is a device the door opens itself (a serial port, a pseudo-terminal),
  // not standard I/O or a descriptor handed over by the BBS.
  virtual bool isDevice() const = 0;
  // True when an idle line is closed and opened again now and then, to wake a port that went
  // deaf: a device the door opens itself, and not the door's own terminal under another name.
  virtual bool refreshesWhenIdle() const { return isDevice() && !sharesStandardIo(); }
  // From now on every byte sent is taken as the PC character set and reaches the caller in
  // UTF-8, for a terminal that shows UTF-8. Kept when the line is closed and opened again.
  virtual void sendUtf8(bool on) = 0;

  virtual void flushInput() = 0;
  // True when a byte waits; with the carrier gone it raises the carrier event and says false.
  virtual bool dataWaiting() = 0;
  // The next byte 0..255 without waiting; 0 when none.
  virtual int readChar() = 0;
  // True when the port is open and the carrier is gone (hang-up, end of file, read error,
  // or a hang-up or termination signal to the door).
  virtual bool carrierLost() = 0;
  // Sends every byte; stops at a carrier loss and raises the carrier event. A line that
  // takes nothing for kStalledLineSeconds, or a write for which giveUp (below) says so, counts
  // as a carrier loss too.
  virtual void sendString(std::string_view bytes) = 0;
  // Asked now and then while a send waits for a full line: true ends the wait as a carrier
  // loss. The door's time limits run there, so that output a caller never reads cannot hold
  // the visit past them.
  virtual void setWriteGiveUp(std::function<bool()> giveUp) { (void)giveUp; }
  // True when bytes sent earlier have not yet reached the caller (they wait in the kernel or
  // the line is full): the door then skips output that would only pile up behind them.
  virtual bool outputUnsent() { return false; }

  // The carrier event: raised by the driver, acted on by the door at its polling points.
  virtual bool carrierEventRaised() const = 0;
  // A hang-up or termination signal reached the door, whether or not a port is open: on a
  // local call it still means the session is over.
  virtual bool hangupSignalled() const = 0;

  // Descriptor to sleep on for incoming bytes; -1 when there is none.
  virtual int pollFd() const = 0;
  // True when received bytes wait in the driver's own buffer (no system call).
  virtual bool bytesBuffered() const { return false; }
  // What the waiter's poll found on pollFd() (its revents; 0 for nothing at all): until the
  // next wait begins, the driver may trust that instead of asking the kernel again.
  // forgetPolled() ends that trust.
  virtual void notePolled(short revents) { (void)revents; }
  virtual void forgetPolled() {}
};

}  // namespace platform
