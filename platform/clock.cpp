/*
 * Reads the system clocks and turns readings into local time, text and short sleeps. Taking a
 * reading with read is separate from breaking it down with at, and both at and now share one cache
 * that lasts for a single second.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

bool libraryLocalTime(time_t second, tm& local) { return localtime_r(&second, &local) != nullptr; }

}  // namespace

LocalTimeCache::LocalTimeCache(BreakDown breakDown) : breakDown_(breakDown) {}

WallTime LocalTimeCache::at(const timespec& reading) {
  if (!valid_ || reading.tv_sec != second_) {
    tm local{};
    // A second the library cannot break down is not kept: the next reading tries again.
    valid_ = breakDown_(reading.tv_sec, local);
    second_ = reading.tv_sec;
    cached_ = WallTime{};
    // The library counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
    cached_.year = local.tm_year + 1900;
    cached_.month = local.tm_mon + 1;
    cached_.day = local.tm_mday;
    cached_.hour = local.tm_hour;
    cached_.minute = local.tm_min;
    // A leap second arrives as 60 and is held at 59 to keep the field's range.
    cached_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  }
  // Nanoseconds go into a copy, since they differ between readings that share the cached second.
  WallTime t = cached_;
  t.nanosecond = reading.tv_nsec;
  return t;
}

SystemClock::SystemClock() : localTime_(&libraryLocalTime) {}

WallTime SystemClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return localTime_.at(ts);
}

ClockReading SystemClock::read() const {
  ClockReading reading;
  clock_gettime(CLOCK_REALTIME, &reading.realTime);
  return reading;
}

WallTime SystemClock::at(const ClockReading& reading) const {
  return reading.wall ? *reading.wall : localTime_.at(reading.realTime);
}

int64_t SystemClock::monotonicMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string dateText(const WallTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string timeText(const WallTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::string hoursMinutesText(const WallTime& t) { return timeText(t).substr(0, 5); }

void pauseMs(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // An interrupted sleep leaves the remaining time in left, so the loop resumes instead of
  // starting over. A negative duration is refused with another error and ends the wait at once.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
