#pragma once

// Fakes of the platform interfaces: a clock set by hand, a scripted caller line that records
// what was sent, a console that records what was drawn, and a waiter that moves the clock on
// instead of sleeping.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dropfiles/door_state.h"
#include "output/kit.h"
#include "platform/platform.h"
#include "support/fake_file_system.h"

namespace testing_support {

class FakeClock : public platform::Clock {
 public:
  platform::WallTime time{1994, 7, 4, 14, 3, 22, 0};
  int64_t monotonic = 0;

  // Readings are broken down only when asked, as the real clock's are, and every breakdown
  // (now() among them) is counted.
  mutable int breakdowns = 0;

  platform::WallTime now() const override {
    ++breakdowns;
    return time;
  }
  platform::ClockReading read() const override {
    readings_.push_back(time);
    platform::ClockReading reading;
    reading.realTime.tv_sec = static_cast<time_t>(readings_.size() - 1);
    return reading;
  }
  platform::WallTime at(const platform::ClockReading& reading) const override {
    ++breakdowns;
    return reading.wall ? *reading.wall
                        : readings_.at(static_cast<size_t>(reading.realTime.tv_sec));
  }
  int64_t monotonicMs() const override { return monotonic; }

  void set(int hour, int minute, int second) {
    time.hour = hour;
    time.minute = minute;
    time.second = second;
  }
  // Moves the wall clock on, wrapping at midnight into the next day (calendar kept simple).
  void advanceMs(int64_t ms) {
    monotonic += ms;
    carryMs_ += ms;
    while (carryMs_ >= 1000) {
      carryMs_ -= 1000;
      if (++time.second == 60) {
        time.second = 0;
        if (++time.minute == 60) {
          time.minute = 0;
          if (++time.hour == 24) {
            time.hour = 0;
            ++time.day;
          }
        }
      }
    }
    time.nanosecond = static_cast<long>(carryMs_) * 1000000;
  }

 private:
  int64_t carryMs_ = 0;
  mutable std::vector<platform::WallTime> readings_;
};

class FakeLine : public platform::Line {
 public:
  std::string sent;          // every byte sent to the caller
  std::deque<int> incoming;  // bytes the caller will type
  bool carrier = true;
  bool opened = false;
  int openCount = 0;
  int closeCount = 0;
  int lastPort = -1;
  bool raised = false;
  bool standardIo = false;        // the caller is on the door's own standard input and output
  bool sharesStdio = false;       // a port that is the door's standard input under another name
  bool device = true;             // a port the door opens itself, not a handed-over descriptor
  bool utf8 = false;              // what sendUtf8() was told last
  std::function<void()> onClose;  // runs inside close(), to look at the door's state then
  std::function<void()> onSend;   // runs inside sendString(), before the bytes are taken

  std::optional<platform::HandedLine> handed;  // what useWhenUnset() was told last
  void useWhenUnset(const platform::HandedLine& line) override { handed = line; }
  void open(int port, int, int, int, long, int) override {
    opened = port != 0;
    lastPort = port;
    ++openCount;
    // As the real line: a local logon's caller is on standard I/O whatever COMn says.
    if (opened && handed && handed->overridesPorts) standardIo = true;
  }
  void close() override {
    opened = false;
    ++closeCount;
    if (onClose) onClose();
  }
  bool isOpen() const override { return opened; }
  bool usesStandardIo() const override { return standardIo; }
  bool sharesStandardIo() const override { return standardIo || sharesStdio; }
  bool isDevice() const override { return device; }
  void sendUtf8(bool on) override { utf8 = on; }
  void flushInput() override { incoming.clear(); }
  bool dataWaiting() override {
    if (carrierLost()) {
      raised = true;
      return false;
    }
    return !incoming.empty();
  }
  int readChar() override {
    if (incoming.empty()) return 0;
    int b = incoming.front();
    incoming.pop_front();
    return b;
  }
  bool carrierLost() override { return opened && !carrier; }
  void sendString(std::string_view bytes) override {
    if (onSend) onSend();
    if (!opened) return;
    if (!carrier) {
      raised = true;
      return;
    }
    sent.append(bytes);
  }
  bool carrierEventRaised() const override { return raised; }
  bool hangup = false;
  bool hangupSignalled() const override { return hangup; }
  int pollFd() const override { return -1; }
  bool unsent = false;  // what outputUnsent() reports
  bool outputUnsent() override { return unsent; }

  void type(const std::string& bytes) {
    for (unsigned char c : bytes) incoming.push_back(c);
  }
};

// Records the console as a log of bytes and operations, and keeps an 80 x 25 grid of what the
// direct (BIOS-style) writes put where.
class FakeConsole : public platform::Console {
 public:
  bool isPresent = true;
  bool isInteractive = true;
  std::string log;      // write() bytes as they are; operations as {tokens}
  std::string written;  // write() bytes only
  std::deque<std::string> keys;
  std::vector<std::string> grid = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::vector<int>> attrs =
      std::vector<std::vector<int>>(25, std::vector<int>(80, 0x07));
  int row = 1, column = 1, windowTop = 1, windowBottom = 25, attribute = 0x07;
  int bells = 0, suspends = 0, resumes = 0;
  bool cursorVisible = true, detached = false;

  bool present() const override { return isPresent && !detached; }
  bool interactive() const override { return isInteractive && !detached; }
  void write(std::string_view bytes) override {
    log.append(bytes);
    written.append(bytes);
  }
  void writeGlyphs(std::string_view bytes) override {
    log += "{glyphs ";
    log.append(bytes);
    log += "}";
    for (char c : bytes) {
      if (column > 80) {
        column = 1;
        ++row;
      }
      if (row >= 1 && row <= 25) {
        grid[row - 1][column - 1] = c;
        attrs[row - 1][column - 1] = attribute;
      }
      ++column;
    }
  }
  void bell() override {
    ++bells;
    log += "{bell}";
  }
  void setWindow(int top, int bottom) override {
    windowTop = top;
    windowBottom = bottom;
    log += "{window " + std::to_string(top) + "," + std::to_string(bottom) + "}";
  }
  void moveCursor(int r, int c) override {
    row = r;
    column = c;
    log += "{move " + std::to_string(r) + "," + std::to_string(c) + "}";
  }
  void setAttribute(int fg, int bg, bool blink) override {
    attribute = (blink ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15);
    log += "{attr " + std::to_string(fg) + "," + std::to_string(bg) + (blink ? ",blink}" : "}");
  }
  void showCursor(bool visible) override {
    cursorVisible = visible;
    log += visible ? "{cursor on}" : "{cursor off}";
  }
  void clear() override {
    for (auto& line : grid) line.assign(80, ' ');
    row = column = 1;
    log += "{clear}";
  }
  void newLine() override {
    column = 1;
    if (row < windowBottom) ++row;
    log += "{nl}";
  }
  int inputFd() const override { return -1; }
  std::string readKey() override {
    if (keys.empty()) return {};
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  bool keyPending() const override { return !keys.empty(); }
  int settleMs = -1;  // what msUntilKeySettles() reports
  int msUntilKeySettles() const override { return settleMs; }
  void suspend() override { ++suspends; }
  std::string logAtFirstResume;  // what was shown before the console was first taken
  void resume() override {
    if (resumes++ == 0) logAtFirstResume = log;
  }
  void detach() override { detached = true; }

  // Text of a grid row, 1-based, from column `from` for `length` cells.
  std::string at(int r, int from, int length) const { return grid[r - 1].substr(from - 1, length); }
};

class FakeWaiter : public platform::Waiter {
 public:
  explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
  int waits = 0;
  int pauses = 0;
  int64_t pausedMs = 0;
  // Like the real one, a wait ends early when something scheduled (a key, a byte) comes.
  void waitForInput(int timeoutMs) override {
    ++waits;
    waitUntilSomethingHappens(timeoutMs);
  }
  int callerWaits = 0;
  void waitForCaller(int timeoutMs) override {
    ++callerWaits;
    waitUntilSomethingHappens(timeoutMs);
  }
  void pause(int ms) override {
    ++pauses;
    pausedMs += ms;
    clock_.advanceMs(ms);
    runDue();
  }

  // Something the caller or the sysop does later: runs once the fake clock's monotonic time
  // has reached atMs, checked after every wait and pause.
  void at(int64_t atMs, std::function<void()> action) {
    scheduled_.push_back({atMs, std::move(action)});
  }

 private:
  void waitUntilSomethingHappens(int timeoutMs) {
    int64_t ms = timeoutMs > 0 ? timeoutMs : 0;
    for (const auto& [atMs, action] : scheduled_)
      if (atMs > clock_.monotonic && atMs - clock_.monotonic < ms) ms = atMs - clock_.monotonic;
    clock_.advanceMs(ms);
    runDue();
  }

  void runDue() {
    for (bool ran = true; ran;) {
      ran = false;
      for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
        if (it->first > clock_.monotonic) continue;
        auto action = std::move(it->second);
        scheduled_.erase(it);
        action();
        ran = true;
        break;
      }
    }
  }

  FakeClock& clock_;
  std::vector<std::pair<int64_t, std::function<void()>>> scheduled_;
};

class FakeEnvironment : public platform::Environment {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> get(const std::string& name) const override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

class FakeShell : public platform::Shell {
 public:
  int runs = 0;
  std::function<void()> onRun;  // runs while the shell "runs"
  void runInteractive() override {
    ++runs;
    if (onRun) onRun();
  }
};

// A whole fake machine with a zeroed door state, as the door kit sees it at start.
struct TestKit {
  FakeClock clock;
  FakeLine line;
  FakeConsole console;
  FakeWaiter waiter{clock};
  FakeEnvironment environment;
  FakeShell shell;
  dropfiles::DoorState ds;
  FakeFileSystem files;
  platform::Platform sys{clock, line, console, waiter, environment, shell, files};
  output::Kit kit{ds, sys};
};

}  // namespace testing_support
