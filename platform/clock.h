#pragma once

#include <cstdint>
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

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  // Milliseconds from an arbitrary start, never going back; for short timers only.
  virtual int64_t monotonicMs() const = 0;
};

class SystemClock : public Clock {
 public:
  WallTime now() const override;
  int64_t monotonicMs() const override;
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
