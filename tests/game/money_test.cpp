/*
 * Tests an amount of money kept as a 64-bit count of 1/10000. Amounts come in from a number, a
 * text or a count, and go out as a padded picture for display or as plain text for files. Rounding
 * differs by direction: reading a number sends halves to the even count, while the picture rounds
 * halves of a cent away from zero. The plain text keeps all four decimals, so it can be read back
 * without loss.
 */
#include "game/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/case_names.h"

namespace {

using game::Money;

// Pairs a number with its expected count. The value is a long double so that it reaches fromNumber
// before any narrowing.
struct NumberCase {
  long double value;
  int64_t count;
};

class MoneyFromNumber : public ::testing::TestWithParam<NumberCase> {};

// 0.03125 is 312.5 counts and goes to the even 312; 0.09375 is 937.5 and goes to 938.
// 0.15000000596046448 is 1500.0000596 counts and settles on 1500.
TEST_P(MoneyFromNumber, roundsOnceToTheNearestCountWithHalvesToEven) {
  EXPECT_EQ(Money::fromNumber(GetParam().value).count(), GetParam().count);
}

// 0.03125 and 0.09375 are exact in binary and lie exactly halfway between two counts.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFromNumber,
                         ::testing::Values(NumberCase{1.5L, 15000}, NumberCase{0.0L, 0},
                                           NumberCase{0.03125L, 312}, NumberCase{0.09375L, 938},
                                           NumberCase{-0.03125L, -312},
                                           NumberCase{0.15000000596046448L, 1500},
                                           NumberCase{-2.0L, -20000}, NumberCase{0.00004L, 0},
                                           NumberCase{0.00006L, 1}),
                         testing_support::namedBy([](const NumberCase& c) {
                           return testing_support::numberName(c.value);
                         }));

TEST(MoneyFromNumber, amountsBeyondTheCountStopAtItsLimits) {
  // Converting a value outside the int64_t range is undefined in C++, so the amount has to be
  // limited before the conversion.
  EXPECT_EQ(Money::fromNumber(1e30L).count(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Money::fromNumber(-1e30L).count(), std::numeric_limits<int64_t>::min());
}

struct TextCase {
  std::string text;
  int64_t count;
};

class MoneyFromText : public ::testing::TestWithParam<TextCase> {};

// Reading stops at the first character that is not part of the number, and text without a number
// is zero. A fifth decimal is rounded: 1.23456 is 12345.6 counts and becomes 12346.
TEST_P(MoneyFromText, readsTheLeadingNumberOnce) {
  EXPECT_EQ(Money::fromText(GetParam().text).count(), GetParam().count);
}

// "2E2" shows that an exponent is understood: 200 is 2000000 counts.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFromText,
                         ::testing::Values(TextCase{"1234.5", 12345000}, TextCase{"12.99", 129900},
                                           TextCase{"  .25 dollars", 2500}, TextCase{"-.4", -4000},
                                           TextCase{"100", 1000000}, TextCase{"1.23456", 12346},
                                           TextCase{"2E2", 2000000}, TextCase{"abc", 0},
                                           TextCase{"", 0}, TextCase{"0.1", 1000}),
                         testing_support::namedBy([](const TextCase& c) {
                           return std::string(c.text);
                         }));

struct PictureCase {
  int64_t count;
  std::string shown;  // without the leading blanks
};

class MoneyPicture : public ::testing::TestWithParam<PictureCase> {};

// The fixed width keeps amounts aligned on the right. The widest case, the smallest count with its
// sign, currency sign and separators, fills all 24 characters exactly.
TEST_P(MoneyPicture, isTwentyFourCharactersRightAligned) {
  const std::string text = game::pictureText(Money::fromCount(GetParam().count));
  // Stops on a wrong length, which keeps the comparison of the padding below meaningful.
  ASSERT_EQ(text.size(), 24u) << text;
  const std::string& shown = GetParam().shown;
  EXPECT_EQ(text, std::string(24 - shown.size(), ' ') + shown);
}

// Cents are rounded with halves away from zero: 50 counts is half a cent and shows $0.01, -50
// shows -$0.01, and 49 shows $0.00. 9999950 is 999.995 and carries into a new thousands group,
// $1,000.00. The smallest count has no positive counterpart in int64_t, so its sign cannot be
// removed by plain negation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyPicture,
    ::testing::Values(PictureCase{10000, "$1.00"}, PictureCase{200, "$0.02"},
                      PictureCase{0, "$0.00"}, PictureCase{12345000, "$1,234.50"},
                      PictureCase{12345675000, "$1,234,567.50"}, PictureCase{-4000, "-$0.40"},
                      PictureCase{-20000, "-$2.00"}, PictureCase{9999950, "$1,000.00"},
                      PictureCase{50, "$0.01"}, PictureCase{49, "$0.00"},
                      PictureCase{-50, "-$0.01"}, PictureCase{1000000000, "$100,000.00"},
                      PictureCase{std::numeric_limits<int64_t>::max(), "$922,337,203,685,477.58"},
                      PictureCase{std::numeric_limits<int64_t>::min(), "-$922,337,203,685,477.58"}),
    testing_support::namedBy([](const PictureCase& c) {
      return testing_support::numberName(c.count);
    }));

TEST(MoneyPicture, newHighScoreOf1234Point5HasFifteenBlanksFirst) {
  // Nine characters of amount leave 15 blanks, the same padding that the display file of the high
  // score expects.
  EXPECT_EQ(game::pictureText(Money::fromCount(12345000)), std::string(15, ' ') + "$1,234.50");
}

struct PlainCase {
  int64_t count;
  std::string text;
};

class PlainMoney : public ::testing::TestWithParam<PlainCase> {};

// The four decimals are cut back to the last nonzero digit and the point goes with them if none is
// left: 15000 gives "1.5" and 1000000 gives "100". Below one, the zero before the point is left
// out, so -4000 is "-.4"; zero itself stays "0".
TEST_P(PlainMoney, hasNoBlanksSeparatorsTrailingZerosOrLeadingZero) {
  EXPECT_EQ(game::plainMoneyText(Money::fromCount(GetParam().count)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainMoney,
                         ::testing::Values(PlainCase{15000, "1.5"}, PlainCase{1000000, "100"},
                                           PlainCase{2500, ".25"}, PlainCase{0, "0"},
                                           PlainCase{129900, "12.99"},
                                           PlainCase{12345678, "1234.5678"},
                                           PlainCase{12345000, "1234.5"}, PlainCase{-4000, "-.4"},
                                           PlainCase{1, ".0001"}, PlainCase{-20000, "-2"},
                                           PlainCase{123456789012, "12345678.9012"}),
                         testing_support::namedBy([](const PlainCase& c) {
                           return testing_support::numberName(c.count);
                         }));

TEST(PlainMoney, readsBackToTheSameAmount) {
  // The values cover the smallest step, a negative fraction and a count of 15 digits, which would
  // lose digits if the text passed through a float.
  for (int64_t count : {int64_t{1}, int64_t{2500}, int64_t{129900}, int64_t{-4000},
                        int64_t{12345678}, int64_t{987654321098765}}) {
    Money amount = Money::fromCount(count);
    EXPECT_EQ(Money::fromText(game::plainMoneyText(amount)), amount) << count;
  }
}

}  // namespace
