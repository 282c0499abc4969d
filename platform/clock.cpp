/*
 * Reads the system's real-time and monotonic clocks, formats a broken-down local time as
 * fixed-width text and sleeps for a given time.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform {

WallTime SystemClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  WallTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // A leap second can come as 60; it is held at 59 to keep the field's range.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.nanosecond = ts.tv_nsec;
  return t;
}

int64_t SystemClock::monotonicMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Rounds down: 2 s and 345678901 ns give 2345.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string dateText(const WallTime& t) {
  char buf[16];
  // The remainders bound each field's width, so even odd values fit the buffer.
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
  // An interrupted sleep leaves the remaining time in `left`, so the loop sleeps only the rest.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
