/*
 * Tests the text form of a float as shown on the screens. The first character is a minus sign or a
 * blank in its place, a zero before the point is left out, and at most seven significant digits
 * follow.
 */
#include "game/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace {

struct NumberCase {
  float value;
  std::string text;
};

class NumberText : public ::testing::TestWithParam<NumberCase> {};

// Rounding happens at the seventh digit, so 2/3 ends in 7 and 12345678 becomes 1.234568E+07.
TEST_P(NumberText, showsSignPlaceAndAtMostSevenSignificantDigits) {
  EXPECT_EQ(game::numberText(GetParam().value), GetParam().text);
}

// The exponent appears when fixed form would need more than seven digits: 9999999 stays fixed but
// 10000000 is 1E+07, and .0000001 stays fixed but a tenth of it is 1E-08. Negative zero gets the
// blank, not a minus.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(NumberCase{85, " 85"}, NumberCase{0.5f, " .5"}, NumberCase{-2.5f, "-2.5"},
                      NumberCase{0, " 0"}, NumberCase{-0.0f, " 0"}, NumberCase{-1, "-1"},
                      NumberCase{10000, " 10000"}, NumberCase{50, " 50"}, NumberCase{2.5f, " 2.5"},
                      NumberCase{0.1f, " .1"}, NumberCase{0.7f, " .7"},
                      NumberCase{1.0f / 3.0f, " .3333333"}, NumberCase{2.0f / 3.0f, " .6666667"},
                      NumberCase{123.456f, " 123.456"}, NumberCase{1234567, " 1234567"},
                      NumberCase{9999999, " 9999999"}, NumberCase{-0.25f, "-.25"},
                      NumberCase{0.0000001f, " .0000001"}, NumberCase{0.00000001f, " 1E-08"},
                      NumberCase{10000000, " 1E+07"}, NumberCase{12345678, " 1.234568E+07"},
                      NumberCase{-0.000012345f, "-1.2345E-05"}, NumberCase{0.001234f, " .001234"}),
    testing_support::namedBy([](const NumberCase& c) {
      return testing_support::numberName(c.value);
    }));

}  // namespace
