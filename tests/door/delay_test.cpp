/*
 * Checks that delaySeconds turns whole seconds into milliseconds of pause on the fake waiter, and
 * that zero or a negative count pauses for nothing.
 */
#include "door/delay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "support/fake_platform.h"

namespace {

using testing_support::TestKit;

TEST(DelaySeconds, pausesWholeSecondsAndZeroNotAtAll) {
  for (const auto& [seconds, ms] :
       std::vector<std::pair<int, int64_t>>{{0, 0}, {1, 1000}, {3, 3000}, {-2, 0}}) {
    TestKit t;
    door::delaySeconds(t.kit, seconds);
    EXPECT_EQ(t.waiter.pausedMs, ms) << seconds;
  }
}

}  // namespace
