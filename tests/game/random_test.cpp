/*
 * Draws from the seeded generator in bulk to check the range and grid of its values, repeatability
 * for equal seeds, and an even spread over a hundred buckets.
 */
#include "game/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(SeededRandom, drawsLieInTheUnitIntervalOnA24BitGrid) {
  game::SeededRandom random(51234.567);
  for (int i = 0; i < 100000; ++i) {
    const float r = random.next();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // 16777216 is 2^24, so the product only changes the exponent and is exact: a value on the grid
    // comes out whole.
    const float scaled = r * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));
  }
}

TEST(SeededRandom, sameSeedRepeatsAndNearbySeedsDiffer) {
  game::SeededRandom a(3600.25), b(3600.25), c(3600.26);
  bool differs = false;
  for (int i = 0; i < 10; ++i) {
    const float ra = a.next();
    EXPECT_EQ(ra, b.next());
    if (ra != c.next()) differs = true;
  }
  EXPECT_TRUE(differs);
}

TEST(SeededRandom, everyOneInAHundredComesUpAboutEquallyOften) {
  game::SeededRandom random(12.5);
  int counts[100] = {};
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i)
    ++counts[static_cast<int>(std::floor(static_cast<long double>(random.next()) * 100))];
  for (int count : counts) {
    // The mean is 200000 / 100 = 2000 per bucket, so counts must lie between about 1700 and 2300.
    EXPECT_GT(count, kDraws / 100 * 0.85);
    EXPECT_LT(count, kDraws / 100 * 1.15);
  }
}

TEST(SeededRandom, midnightSeedStillGivesVariedDraws) {
  game::SeededRandom random(0.0);
  std::set<float> seen;
  for (int i = 0; i < 50; ++i) seen.insert(random.next());
  // At least 46 distinct values of 50, so up to four repeats pass.
  EXPECT_GT(seen.size(), 45u);
}

}  // namespace
