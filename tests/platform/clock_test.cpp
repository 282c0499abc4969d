/*
 * Checks how a moment in seconds and nanoseconds becomes local calendar time, and how many
 * breakdowns that costs. The cache tests hand LocalTimeCache a breakdown function of their own, so
 * their results do not depend on the machine's zone and reuse shows in a count. The SystemClock
 * tests run on the real clock and compare with localtime_r. The count and the failing second are
 * static, so each test that uses them creates a FakeZone first to reset them.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// A fake zone: UTC, with every breakdown counted and any second made to fail on demand.
struct FakeZone {
  // Static, because the cache is given breakDown as a plain function, with no object to keep state
  // in.
  static inline int breakdowns = 0;
  // -1 lies outside the moments used here, so nothing fails until a test names a second.
  static inline time_t failing = -1;
  static bool breakDown(time_t second, tm& local) {
    // Counted before the refusal, so a failed attempt shows in the count too.
    ++breakdowns;
    if (second == failing) return false;
    return gmtime_r(&second, &local) != nullptr;
  }
  FakeZone() {
    breakdowns = 0;
    failing = -1;
  }
};

// 1994-07-04 14:03:22 UTC
constexpr time_t kSecond = 773330602;

TEST(LocalTimeCache, readingsWithinOneSecondBreakDownOnceAndKeepTheirOwnNanoseconds) {
  FakeZone zone;
  platform::LocalTimeCache cache(&FakeZone::breakDown);
  const platform::WallTime first = cache.at({kSecond, 1000});
  // Still the same second: the fields may be reused, but the nanoseconds have to come from the
  // argument.
  const platform::WallTime later = cache.at({kSecond, 999999999});
  EXPECT_EQ(FakeZone::breakdowns, 1);
  EXPECT_EQ(first.nanosecond, 1000);
  EXPECT_EQ(later.nanosecond, 999999999);
  for (const auto& t : {first, later}) {
    EXPECT_EQ(t.year, 1994);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 3);
    EXPECT_EQ(t.second, 22);
  }
}

TEST(LocalTimeCache, everyOtherSecondIsBrokenDownAnewForwardOrBack) {
  FakeZone zone;
  platform::LocalTimeCache cache(&FakeZone::breakDown);
  // For example, kSecond + 40000 is 11 h 6 min 40 s later, so 14:03:22 becomes 01:10:02 on day 5.
  struct Case {
    time_t second;
    int day, hour, minute, secondOfMinute;
  } cases[] = {
      {kSecond, 4, 14, 3, 22},        {kSecond + 1, 4, 14, 3, 23},
      {kSecond + 38, 4, 14, 4, 0},    {kSecond + 40000, 5, 1, 10, 2},  // past midnight
      {kSecond - 3600, 4, 13, 3, 22},                                  // a clock set back an hour
      {kSecond, 4, 14, 3, 22},  // and forward again to a second seen before
  };
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const platform::WallTime t = cache.at({c.second, 5});
    // Each row costs exactly one more, even the last, whose second was broken down in the first
    // row but has been replaced since.
    EXPECT_EQ(FakeZone::breakdowns, ++expected);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.secondOfMinute);
  }
}

TEST(LocalTimeCache, aSecondThatCannotBeBrokenDownIsTriedAgainAtTheNextReading) {
  FakeZone zone;
  FakeZone::failing = kSecond;
  platform::LocalTimeCache cache(&FakeZone::breakDown);
  const platform::WallTime failed = cache.at({kSecond, 0});
  // What an all-zero tm gives: tm_year 0 counts from 1900.
  EXPECT_EQ(failed.year, 1900);
  EXPECT_EQ(failed.hour, 0);
  FakeZone::failing = -1;
  const platform::WallTime again = cache.at({kSecond, 0});
  // The failure was not kept as the answer for kSecond; otherwise this would stay 1 and the year
  // 1900.
  EXPECT_EQ(FakeZone::breakdowns, 2);
  EXPECT_EQ(again.year, 1994);
  EXPECT_EQ(again.hour, 14);
}

// The C library may report tm_sec 60; the wall time holds it to 59, so readers can count on 0 to
// 59.
TEST(LocalTimeCache, aLeapSecondShowsAsTheLastOfItsMinute) {
  platform::LocalTimeCache cache([](time_t, tm& local) {
    local = tm{};
    local.tm_year = 116;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 60;
    return true;
  });
  EXPECT_EQ(cache.at({kSecond, 0}).second, 59);
}

// The real clock gives the C library's local time of the second it read.
TEST(SystemClock, givesTheLibrarysLocalTimeOfTheSecondItRead) {
  const platform::SystemClock clock;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec before{}, after{};
    clock_gettime(CLOCK_REALTIME, &before);
    const platform::WallTime t = clock.now();
    const platform::WallTime again = clock.now();
    clock_gettime(CLOCK_REALTIME, &after);
    // With the same second on both sides, the two readings between them must lie in it too, so one
    // localtime_r result serves for both.
    if (before.tv_sec != after.tv_sec) continue;  // the second turned: read again
    tm local{};
    localtime_r(&before.tv_sec, &local);
    for (const auto& reading : {t, again}) {
      EXPECT_EQ(reading.year, local.tm_year + 1900);
      EXPECT_EQ(reading.month, local.tm_mon + 1);
      EXPECT_EQ(reading.day, local.tm_mday);
      EXPECT_EQ(reading.hour, local.tm_hour);
      EXPECT_EQ(reading.minute, local.tm_min);
      EXPECT_EQ(reading.second, std::min(local.tm_sec, 59));
    }
    // Comparable only because both readings fall in one second.
    EXPECT_LE(t.nanosecond, again.nanosecond);
    return;
  }
  FAIL() << "the second turned at every one of 100 readings";
}

// A reading kept for later is broken down as the moment it was taken, whatever second the
// clock has broken down since.
TEST(SystemClock, aReadingBrokenDownLaterIsTheMomentItWasTaken) {
  const platform::SystemClock clock;
  platform::ClockReading reading = clock.read();
  EXPECT_FALSE(reading.wall.has_value());
  // Moves the reading back 3 h 1 min 1 s, so its second differs from the one now() breaks down
  // next; an answer taken from that later second would show here.
  reading.realTime.tv_sec -= 3 * 3600 + 61;
  reading.realTime.tv_nsec = 123;
  (void)clock.now();
  tm local{};
  localtime_r(&reading.realTime.tv_sec, &local);
  const platform::WallTime t = clock.at(reading);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.hour, local.tm_hour);
  EXPECT_EQ(t.minute, local.tm_min);
  EXPECT_EQ(t.second, std::min(local.tm_sec, 59));
  EXPECT_EQ(t.nanosecond, 123);
}

}  // namespace
