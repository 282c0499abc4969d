/*
 * Checks the door's clock arithmetic, the idle and time-left limits, the reopening of an idle port
 * and the clock-driven redraw of the status line. The simulated clock is set or advanced by hand.
 * checkTime and refreshStatusByClock take the second of the last activity or last pass by
 * reference and may update it, so a test creates an idle period by setting that value back from
 * the current second. Seconds of the day start again at midnight, which is why several cases cross
 * it.
 */
#include "door/time_check.h"

#include <gtest/gtest.h>

#include <string>

#include "door/caller_session.h"
#include "door/input.h"
#include "support/text_bytes.h"

namespace {

using testing_support::CallerSession;
using testing_support::endsProgram;
using testing_support::occurrences;

TEST(SecondsOfDay, CountsFromMidnight) {
  CallerSession s;
  s.clock.set(14, 3, 22);
  EXPECT_EQ(door::secondsOfDay(s.kit), 14 * 3600 + 3 * 60 + 22);
  EXPECT_EQ(door::minuteOfDay(s.kit), 14 * 60 + 3);
  s.clock.set(0, 0, 0);
  EXPECT_EQ(door::secondsOfDay(s.kit), 0);
}

// A start later than now means midnight has passed, so a day is added: 10 - 86390 + 86400 = 20.
// Equal times give 0, not a full day.
TEST(SecondsSince, CountsRealTimeAcrossMidnight) {
  CallerSession s;
  s.clock.set(0, 0, 10);
  EXPECT_EQ(door::secondsSince(s.kit, 86390), 20);
  EXPECT_EQ(door::secondsSince(s.kit, 4), 6);
  EXPECT_EQ(door::secondsSince(s.kit, 10), 0);
}

// The fraction is the left-over seconds x 100 / 60, cut off and written without padding. So 100
// seconds give 40 x 100 / 60 = 66 and the text 1.66, while 65 seconds give 8 and the text 1.8, not
// 1.08.
TEST(TimeoutMinutesText, WritesWholeMinutesAndHundredthsWithoutLeadingZeros) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{300, " 5.0"}, {90, " 1.50"}, {100, " 1.66"}, {65, " 1.8"},
               {60, " 1.0"},  {240, " 4.0"}, {119, " 1.98"}, {3600, " 60.0"}};
  for (const auto& c : cases) EXPECT_EQ(door::timeoutMinutesText(c.seconds), c.text) << c.seconds;
}

// The replacement is written back to the session, so later checks work with 300 as well.
TEST(CheckTime, KeyboardTimeoutBelowOneMinuteBecomesFiveMinutes) {
  struct Case {
    int16_t set;
    int16_t stored;
  } cases[] = {{0, 300}, {59, 300}, {-5, 300}, {60, 60}, {240, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    CallerSession s;
    s.ds.keyboardTimeoutSeconds = c.set;
    int32_t last = s.secondOfDay();
    door::checkTime(s.kit, last);
    EXPECT_EQ(s.ds.keyboardTimeoutSeconds, c.stored);
  }
}

// Only more than 300 seconds counts as too long; exactly 300 must send nothing.
TEST(CheckTime, IdleTimeEqualToTheLimitIsStillAllowed) {
  CallerSession s;
  int32_t last = s.secondOfDay() - 300;
  door::checkTime(s.kit, last);
  EXPECT_EQ(s.line.sent, "");
}

TEST(CheckTime, OneSecondPastTheLimitEndsTheVisitWithTheTimeoutText) {
  CallerSession s;
  int32_t last = s.secondOfDay() - 301;
  EXPECT_TRUE(endsProgram([&] { door::checkTime(s.kit, last); }));
  const std::string text = "\r\n\r\nKeyboard timeout after 5.0 minutes . . .\a\r\n";
  const size_t at = s.line.sent.find(text);
  ASSERT_NE(at, std::string::npos) << s.line.sent;
  EXPECT_EQ(at, 0u);
  EXPECT_NE(s.line.sent.find("Thank you for using", at), std::string::npos);
  EXPECT_GE(s.waiter.pausedMs, 3000);
}

TEST(CheckTime, TimeoutTextNamesTheLimitInMinutes) {
  CallerSession s;
  s.ds.keyboardTimeoutSeconds = 90;
  int32_t last = s.secondOfDay() - 91;
  EXPECT_TRUE(endsProgram([&] { door::checkTime(s.kit, last); }));
  EXPECT_NE(s.line.sent.find("Keyboard timeout after 1.50 minutes . . ."), std::string::npos);
}

// Both sessions are idle for 61 seconds. A limit of 60 is exceeded, while 59 is first raised to
// 300 and is not reached.
TEST(CheckTime, LimitOfSixtyIsKeptAndFiftyNineMeansFiveMinutes) {
  CallerSession kept;
  kept.ds.keyboardTimeoutSeconds = 60;
  int32_t last = kept.secondOfDay() - 61;
  EXPECT_TRUE(endsProgram([&] { door::checkTime(kept.kit, last); }));

  CallerSession raised;
  raised.ds.keyboardTimeoutSeconds = 59;
  last = raised.secondOfDay() - 61;
  EXPECT_FALSE(endsProgram([&] { door::checkTime(raised.kit, last); }));
}

TEST(CheckTime, IdleTimeCountsAcrossMidnight) {
  CallerSession s;
  s.ds.doorStartMinuteOfDay = 23 * 60 + 50;
  s.clock.set(0, 3, 59);
  // From 23:59:00 to 00:03:59 is 299 seconds, within the limit of 300; at 00:04:01 it is 301. The
  // visit itself began at 23:50, so it is only 14 minutes old by then.
  int32_t last = 23 * 3600 + 59 * 60;
  EXPECT_FALSE(endsProgram([&] { door::checkTime(s.kit, last); }));
  s.clock.set(0, 4, 1);
  EXPECT_TRUE(endsProgram([&] { door::checkTime(s.kit, last); }));
  EXPECT_NE(s.line.sent.find("Keyboard timeout after"), std::string::npos);
}

// A last activity of 0 stands for none yet: the check sets it to the current second, here 00:02:00
// = 120.
TEST(CheckTime, NoLastActivityMeansNow) {
  CallerSession s;
  s.clock.set(0, 2, 0);
  int32_t last = 0;
  door::checkTime(s.kit, last);
  EXPECT_EQ(last, 120);
}

// The figure already stored in the session decides, and the visit ends at one minute, not at zero.
TEST(CheckTime, OneMinuteLeftEndsTheVisitTwoDoNot) {
  CallerSession two;
  two.ds.timeLeftMinutes = 2;
  int32_t last = two.secondOfDay();
  door::checkTime(two.kit, last);
  EXPECT_EQ(two.line.sent, "");

  CallerSession one;
  one.ds.timeLeftMinutes = 1;
  last = one.secondOfDay();
  EXPECT_TRUE(endsProgram([&] { door::checkTime(one.kit, last); }));
  EXPECT_EQ(one.line.sent.find("\r\nSorry, but your time has expired!\a\r\n"), 0u) << one.line.sent;
  EXPECT_NE(one.line.sent.find("Thank you for using"), std::string::npos);
}

TEST(CheckTime, PutsTheLocalCursorAtTheModelsPosition) {
  CallerSession s;
  s.ds.cursorRow = 7;
  s.ds.cursorColumn = 33;
  int32_t last = s.secondOfDay();
  door::checkTime(s.kit, last);
  EXPECT_EQ(s.console.row, 7);
  EXPECT_EQ(s.console.column, 33);
}

TEST(CheckTime, IdleLineIsReopenedInsideItsTwoWindows) {
  // The port is reopened at 50 to 55 and at 110 to 115 idle seconds, both ends included; the cases
  // stand on each edge and one second outside it.
  struct Case {
    int idle;
    bool refreshed;
  } cases[] = {{49, false},  {50, true},  {55, true},  {56, false},
               {109, false}, {110, true}, {115, true}, {116, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idle);
    CallerSession s;
    int handled = 0;
    s.kit.carrierEventEnabled = true;
    s.kit.carrierHandler = [&] { ++handled; };
    // Starts as true, so the test also fails if the close callback never runs. The carrier event
    // has to be off while the port closes and on again after the reopening.
    bool enabledAtClose = true;
    s.line.onClose = [&] { enabledAtClose = s.kit.carrierEventEnabled; };
    int32_t last = s.secondOfDay() - c.idle;
    door::checkTime(s.kit, last);
    EXPECT_EQ(s.line.closeCount, c.refreshed ? 1 : 0);
    EXPECT_EQ(s.line.openCount, c.refreshed ? 1 : 0);
    if (!c.refreshed) continue;
    EXPECT_FALSE(enabledAtClose);
    EXPECT_EQ(s.line.lastPort, 2);
    EXPECT_TRUE(s.line.opened);
    // The caller's next key is not kept waiting.
    EXPECT_EQ(s.waiter.pausedMs, 0);
    EXPECT_TRUE(s.kit.carrierEventEnabled);
    EXPECT_EQ(s.ds.localMode, 0);
    s.kit.carrierHandler();
    EXPECT_EQ(handled, 1);
  }
}

TEST(CheckTime, EachWindowOfAnIdlePeriodReopensThePortOnce) {
  CallerSession s;
  int32_t last = s.secondOfDay() - 50;
  const int32_t firstKey = last;
  // The steps add up to idle times of 50, 51, 55, 110 and 115 seconds, so the first window closes
  // the port once and the second window once more.
  const struct {
    int64_t laterMs;
    int closes;
  } steps[] = {{0, 1}, {1000, 1}, {4000, 1}, {55000, 2}, {5000, 2}};
  for (const auto& step : steps) {
    s.clock.advanceMs(step.laterMs);
    door::checkTime(s.kit, last);
    EXPECT_EQ(s.line.closeCount, step.closes) << "idle " << s.secondOfDay() - firstKey;
  }
  // A key starts a new idle period, whose windows reopen the port again.
  last = s.secondOfDay() - 52;
  door::checkTime(s.kit, last);
  EXPECT_EQ(s.line.closeCount, 3);
}

TEST(CheckTime, IdleRefreshLeavesALineThatIsNoDeviceOrHasBytesWaiting) {
  const struct {
    const char* name;
    bool device;
    bool sharesStdio;
    std::string waiting;
  } cases[] = {{"standard I/O or a handed-over descriptor", false, false, ""},
               {"a device that is the door's own terminal", true, true, ""},
               {"a device with a byte waiting", true, false, "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    s.line.device = c.device;
    s.line.sharesStdio = c.sharesStdio;
    s.line.type(c.waiting);
    // 52 seconds lie inside the first window, so it is the kind of line or the waiting byte that
    // prevents the reopening.
    int32_t last = s.secondOfDay() - 52;
    door::checkTime(s.kit, last);
    EXPECT_EQ(s.line.closeCount, 0);
    EXPECT_EQ(s.line.incoming.size(), c.waiting.size());
  }
}

TEST(CheckTime, IdleRefreshWindowCountsAcrossMidnight) {
  CallerSession s;
  s.ds.doorStartMinuteOfDay = 23 * 60 + 50;
  s.clock.set(0, 0, 20);
  // From 23:59:30 to 00:00:20 is 50 seconds, where the first window begins.
  int32_t last = 23 * 3600 + 59 * 60 + 30;
  door::checkTime(s.kit, last);
  EXPECT_EQ(s.line.closeCount, 1);
}

// The port is reopened before the missing carrier ends the door, so one open is counted, and the
// carrier event stays off.
TEST(CheckTime, CarrierGoneAfterTheReopenEndsTheDoor) {
  CallerSession s;
  s.line.carrier = false;
  int32_t last = s.secondOfDay() - 52;
  EXPECT_TRUE(endsProgram([&] { door::checkTime(s.kit, last); }));
  EXPECT_EQ(s.line.openCount, 1);
  EXPECT_FALSE(s.kit.carrierEventEnabled);
}

TEST(CheckTime, LocalModeNeverTouchesTheLine) {
  CallerSession s;
  s.ds.localMode = 1;
  s.ds.connectSpeedText = "LOCAL";
  int32_t last = s.secondOfDay() - 50;
  door::checkTime(s.kit, last);
  EXPECT_EQ(s.line.closeCount, 0);
  EXPECT_EQ(s.line.openCount, 0);
}

TEST(RefreshStatusByClock, TimeFiguresOnHalfMinutesWholeLineOn181) {
  CallerSession s;
  s.ds.userName = "Jo Caller";
  // -1 stands for no earlier pass, so the first call at 14:03:31 does not count 14:03:30 as
  // missed.
  int32_t last = -1;

  s.clock.set(14, 3, 31);
  // 999 is a marker: it stays unless a refresh works the minutes out again.
  s.ds.timeLeftMinutes = 999;
  door::refreshStatusByClock(s.kit, last);
  EXPECT_EQ(s.ds.timeLeftMinutes, 999);

  s.clock.set(14, 3, 30);
  door::refreshStatusByClock(s.kit, last);
  EXPECT_EQ(s.ds.timeLeftMinutes, 60);
  EXPECT_EQ(s.console.at(24, 1, 80).find("Jo Caller"), std::string::npos);

  // 14:04:40 is second 50680 = 280 x 181.
  s.clock.set(14, 4, 40);
  s.ds.timeLeftMinutes = 999;
  door::refreshStatusByClock(s.kit, last);
  EXPECT_EQ(s.ds.timeLeftMinutes, 59);
  EXPECT_NE(s.console.at(24, 1, 80).find("Jo Caller"), std::string::npos);
}

TEST(RefreshStatusByClock, RedrawsOnlyOncePerClockSecond) {
  CallerSession s;
  int32_t last = -1;
  s.clock.set(14, 3, 30);
  door::refreshStatusByClock(s.kit, last);
  s.ds.timeLeftMinutes = 999;
  door::refreshStatusByClock(s.kit, last);
  EXPECT_EQ(s.ds.timeLeftMinutes, 999);
}

TEST(RefreshStatusByClock, InputLoopRedrawsTheStatusLineOnceInSuchASecond) {
  CallerSession s;
  s.clock.set(14, 3, 29);
  door::getInput(s.kit, 0, 2, 15, 0);
  // This log entry stands for one redraw of the status line, so counting it shows whether the loop
  // repeated the redraw within the same second.
  EXPECT_EQ(occurrences(s.console.log, "{window 1,25}"), 1u);
}

TEST(RefreshStatusByClock, APassThatSleptThroughTheHalfMinuteStillRefreshes) {
  CallerSession s;
  int32_t last = -1;
  s.clock.set(14, 3, 29);
  door::refreshStatusByClock(s.kit, last);
  s.ds.timeLeftMinutes = 999;
  // The pass of 14:03:30 never came; the next one does the refresh it missed.
  s.clock.set(14, 3, 31);
  // The remembered second is 14:03:29, and 14:03:30 lies between it and now, so the refresh is due
  // although no call fell on it.
  door::refreshStatusByClock(s.kit, last);
  EXPECT_EQ(s.ds.timeLeftMinutes, 60);
}

}  // namespace
