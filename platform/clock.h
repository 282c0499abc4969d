#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// The wall clock as the door reads it: local time from the C library, so that standard
// time-faking tools move it in tests.
struct WallTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  long nanosecond = 0;
};

// A moment of the wall clock, broken down when it is asked for: what now() would have said
// then. The first breakdown reads the time-zone file, which need not delay what comes first.
struct ClockReading {
  timespec realTime{};
  std::optional<WallTime> wall;  // a clock that breaks down at once gives it here
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual ClockReading read() const { return {.wall = now()}; }
  virtual WallTime at(const ClockReading& reading) const {
    return reading.wall ? *reading.wall : now();
  }
  // Milliseconds from an arbitrary start, never going back; for short timers only.
  virtual int64_t monotonicMs() const = 0;
};

// Local time for a reading of the real-time clock. The C library's breakdown takes a lock and
// walks the zone's rules, cold after every sleep; the door reads the clock several times in a
// pass, nearly always within one second, so the breakdown is kept for the second it was made
// in. Keyed on the whole epoch second, so a clock set back or forward is broken down anew.
class LocalTimeCache {
 public:
  // Fills the broken-down local time of a second; false when it cannot.
  using BreakDown = bool (*)(time_t second, tm& local);
  explicit LocalTimeCache(BreakDown breakDown);
  WallTime at(const timespec& reading);

 private:
  BreakDown breakDown_;
  bool valid_ = false;
  time_t second_ = 0;
  WallTime cached_;
};

// The door is single-threaded: the cache is not shared between threads.
class SystemClock : public Clock {
 public:
  SystemClock();
  WallTime now() const override;
  ClockReading read() const override;
  WallTime at(const ClockReading& reading) const override;
  int64_t monotonicMs() const override;

 private:
  mutable LocalTimeCache localTime_;
};

// Sleeps the calling thread for about that long; for a batch program that waits for another
// program to let go of a file, never for the door's input loop.
void pauseMs(int milliseconds);

// "mm-dd-yyyy"
std::string dateText(const WallTime& t);
// "hh:mm:ss", 24-hour
std::string timeText(const WallTime& t);
// "hh:mm", 24-hour
std::string hoursMinutesText(const WallTime& t);

}  // namespace platform
