#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/deadline.h"
#include "e2e/support/pty.h"
#include "e2e/support/screen.h"

namespace e2e {

// Where the caller's line is.
enum class CallerLine {
  kDevice,  // a pseudo-terminal of its own, named to the door in COM1, as a serial port
  kStdio,   // the door's standard input and output, as a BBS runs a native door
  kSocket,  // a connected socket the door inherits as descriptor 3, named in COM1 as fd:3
  kPipes,   // two pipes as the door's standard input and output (standard error stays on the
            // console), as a BBS runs a door whose caller it relays itself
  kNone,    // no caller at all: RESET, LOCAL, start-up failures
};

inline constexpr const char* kFaketimeLibrary =
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The clock of the door comes from libfaketime, preloaded, which the door sees through
// clock_gettime and localtime. "@date time" starts the clock there and lets it run at the
// real pace. With a speed-up ("@1994-07-04 23:58:00 x60") the faked clocks, the monotonic
// one included, run 60 times faster, and libfaketime also divides the timeouts of poll(2)
// by the factor: poll with 1000 ms returns after about 17 real milliseconds, by when the faked
// clock has moved on about one second. So every pause and time-out of the door that sleeps in
// poll shrinks to 1/60 of real time and still lasts its nominal length on the door's clock;
// a two-second pause for the caller's answer to the ANSI query leaves the test 33 real ms to
// answer. Without the "@" ("1994-07-04 14:03:22") the faked clock stands still while poll
// still sleeps its full real timeout, so no time-out of the door would ever fall due. The
// test process itself is not preloaded: its deadlines are real time.
struct DoorOptions {
  std::vector<std::string> arguments{"door.cfg"};
  std::string faketime = "@1994-07-04 14:03:22";  // empty: the real clock
  CallerLine line = CallerLine::kDevice;
  // For kStdio: COM1 as the environment has it (unset when empty, the door's default).
  std::optional<std::string> com1;
  std::string lang = "C.UTF-8";
  // The caller's terminal answers the cursor-position query, as an ANSI terminal does.
  bool answerAnsiQuery = true;
  // What the caller's terminal shows: the PC character set, as a BBS terminal does, or
  // UTF-8, as a modern telnet or ssh client does.
  Encoding callerTerminal = Encoding::kCp437;
  std::vector<std::string> extraEnvironment;  // "NAME=value"; replaces the harness's NAME
  // The faketime value goes into a file the door reads at every clock reading, so that
  // setClock() can step the door's clock while it runs. The monotonic clock is then left
  // alone, as a real set-back leaves it.
  bool steppableClock = false;
  // Standard error into this file instead of onto the console, as a BBS that logs it has it.
  std::string standardErrorFile;
  // SPRIZZLE_CONSOLE. Unset here: /dev/tty (the door's terminal, which the test reads as the
  // sysop's console) for a caller on a line of its own (kDevice, kSocket), as a sysop who runs
  // a serial line on their own screen names it, and nothing otherwise. Empty: not set at all,
  // as a BBS starts the door. A path: that, where "{console}" stands for the console's own
  // device path, "{caller}" for the caller's line's (kDevice) and "{sysop}" for the sysop's
  // terminal below.
  std::optional<std::string> sysopConsole;
  // A third pseudo-terminal (80 x 25), a terminal of the sysop's own that is neither the door's
  // nor the caller's, to be named as the console with "{sysop}".
  bool sysopTerminal = false;
  // Descriptor 3 of the door open read-write on this file (kStdio, kNone), as a BBS may leave
  // a stray handle that a drop file names.
  std::string descriptor3File;
};

// The usual options with the door's clock at a faketime value of its own.
DoorOptions clockAt(std::string faketime);

class DoorRun;

// Where the person who plays sits: at the caller's terminal or at the sysop's console.
struct Seat {
  DoorRun& run;
  Screen& screen;
  bool atConsole;
  void type(std::string_view bytes) const;
};

// The built program started in a working directory, its standard input, output and error
// on the sysop's console (an 80 x 25 pseudo-terminal that is its controlling terminal), and
// the caller on a line of its own or on that same console.
class DoorRun {
 public:
  DoorRun(std::string workingDirectory, DoorOptions options = {});
  ~DoorRun();
  DoorRun(const DoorRun&) = delete;
  DoorRun& operator=(const DoorRun&) = delete;

  // The caller's screen: the caller's own line, or the console when the caller is on the
  // door's standard I/O or there is no caller (a LOCAL run).
  Screen& caller() { return callerScreen_ ? *callerScreen_ : console_; }
  Screen& console() { return console_; }
  // The sysop's own terminal (sysopTerminal), and keys typed there.
  Screen& sysopScreen() { return *sysopScreen_; }
  void typeAtSysopTerminal(std::string_view bytes);
  Seat callerSeat() { return Seat{*this, caller(), !callerScreen_}; }
  Seat consoleSeat() { return Seat{*this, console_, true}; }
  pid_t pid() const { return pid_; }

  // Keys from the caller; from the sysop's keyboard.
  void type(std::string_view bytes);
  void typeLocal(std::string_view bytes);
  // The caller stops reading: what the door sends stays in the line until it is full.
  void stopReadingCaller() { callerPaused_ = true; }
  // Sends the bytes again and again, as many as the line takes before the deadline (or until
  // *stop turns true, for a flood from another thread while this one reads), without waiting
  // for any of them; the number sent.
  size_t flood(std::string_view bytes, const Deadline& deadline,
               const std::atomic<bool>* stop = nullptr);
  // The caller hangs up: the line's master closes, as a modem drops carrier.
  void hangUp();
  // The caller stops reading, or reads again: the line stops taking the door's bytes, so each
  // write of the door waits, as on a line whose far end takes nothing. For kDevice only.
  void holdCallerOutput(bool held);
  void signal(int signalNumber);
  // Steps the door's wall clock to a new faketime value (steppableClock only).
  void setClock(std::string_view faketime);

  // Reads both sides until done() holds or the deadline passes.
  bool waitUntil(const std::function<bool()>& done, const Deadline& deadline);
  ::testing::AssertionResult waitForText(Screen& screen, std::string_view text,
                                         const Deadline& deadline = stepDeadline());
  ::testing::AssertionResult waitForTextAt(Screen& screen, int row, int column,
                                           std::string_view text,
                                           const Deadline& deadline = stepDeadline());
  ::testing::AssertionResult waitForTextOnRow(Screen& screen, int row, std::string_view text,
                                              const Deadline& deadline = stepDeadline());
  // The cursor comes to rest there: a repaint moves it about before it ends at the prompt.
  ::testing::AssertionResult waitForCursor(Screen& screen, Position at,
                                           const Deadline& deadline = stepDeadline());
  // The bytes arrive, in this order, anywhere in what the screen has received.
  ::testing::AssertionResult waitForBytes(Screen& screen, std::string_view bytes,
                                          const Deadline& deadline = stepDeadline());
  // The same, after the first `mark` bytes the screen had received (take the mark as
  // screen.log().size() before the step), so an earlier copy of the bytes does not count.
  ::testing::AssertionResult waitForBytesAfter(Screen& screen, size_t mark, std::string_view bytes,
                                               const Deadline& deadline = stepDeadline());
  // Keeps reading for the whole span: only for showing that something does not happen.
  void readFor(std::chrono::milliseconds span);

  // The exit status (128 + the signal for a killed program), or nothing at the deadline.
  // Whatever the program wrote before it ended is read first.
  std::optional<int> waitForExit(const Deadline& deadline = stepDeadline());
  ::testing::AssertionResult expectExit(int status, const Deadline& deadline = stepDeadline());

 private:
  void start(const std::string& workingDirectory);
  void readOnce(int timeoutMs);
  void answer(Screen& screen, int master, bool enabled);
  bool reap(bool wait);
  void drainAfterExit();
  std::string describe(Screen& screen) const;

  DoorOptions options_;
  Pty consolePty_;
  Pty callerPty_;  // for kSocket: the test's and the door's ends of the socket; for kPipes:
                   // the read end of the door's output (master) and its write end (slave)
  Pty sysopPty_;   // sysopTerminal: the test holds the master, the door opens the slave by name
  std::unique_ptr<Screen> sysopScreen_;
  int callerInput_ = -1;  // kPipes: the write end of the door's standard input
  int doorInput_ = -1;    // kPipes: its read end, the door's
  bool callerEnded_ = false;
  Screen console_;
  std::unique_ptr<Screen> callerScreen_;
  bool consoleEnded_ = false;
  bool callerPaused_ = false;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string clockFile_;
};

}  // namespace e2e
