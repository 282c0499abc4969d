/*
 * Checks how numbers are read from text, held in 16 and 32 bits and written back, and how blanks
 * are trimmed. Tables of cases drive most of the tests, and the whole-number test takes strtold as
 * its reference in place of fixed values.
 */
#include "text/text_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct NumberCase {
  const char* text;
  long double value;
  int16_t rounded;
};

// The values can be compared exactly, since the fractions here are halves, which binary holds
// without error. 2.5 rounds to 2 and 3.5 to 4, the even neighbour each time; "1e" stops before the
// e because no digits follow it; 99999 is held at 32767.
const NumberCase kNumbers[] = {
    {" 42 ", 42, 42},
    {"8N1", 8, 8},
    {"abc", 0, 0},
    {"", 0, 0},
    {"   ", 0, 0},
    {"2.5", 2.5L, 2},
    {"3.5", 3.5L, 4},
    {"-2.5", -2.5L, -2},
    {"-10", -10, -10},
    {"+7", 7, 7},
    {"0110", 110, 110},
    {".5", 0.5L, 0},
    {"1.5e2", 150, 150},
    {"2D1", 20, 20},
    {"1e", 1, 1},
    {"-", 0, 0},
    {"- 5", 0, 0},
    {"12:30", 12, 12},
    {"99999", 99999, 32767},
    {"-99999", -99999, -32768},
};

TEST(TextNumber, readsTheNumberAtTheStartAndRoundsHalvesToEven) {
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::textToNumber(c.text), c.value);
    EXPECT_EQ(text::textToInt16(c.text), c.rounded);
  }
}

// Whole numbers are read without the library; they must come out as the library reads them,
// on both sides of the longest that are read that way, and a minus zero keeps its sign.
TEST(TextNumber, wholeNumbersComeOutAsTheLibraryReadsThem) {
  const char* const texts[] = {"0",
                               "-0",
                               "+0",
                               "7",
                               "-32768",
                               "000000000000000042",
                               "999999999999999999",
                               "-999999999999999999",
                               "9999999999999999999",
                               "18446744073709551615",
                               "18446744073709551617",
                               "-123456789012345678901234567890"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const long double expected = std::strtold(t, nullptr);
    EXPECT_EQ(text::textToNumber(t), expected);
    // 0 and -0 compare equal, so the check above would let a lost minus sign through; signbit
    // tells them apart.
    EXPECT_EQ(std::signbit(text::textToNumber(t)), std::signbit(expected));
  }
}

TEST(TextNumber, aHugeExponentIsHeldAtTheFieldsLimit) {
  EXPECT_EQ(text::textToInt32("1e99999"), 2147483647);
  // The lowest value is written as a subtraction because 2147483648 by itself does not fit an int.
  EXPECT_EQ(text::textToInt32("-1e99999"), -2147483647 - 1);
  EXPECT_EQ(text::textToInt32(std::string(5000, '9')), 2147483647);
}

struct FormCase {
  long long value;
  const char* plain;
  const char* leadingBlank;
};

TEST(TextNumber, plainAndLeadingBlankForms) {
  const FormCase cases[] = {{110, "110", " 110"}, {0, "0", " 0"}, {-10, "-10", "-10"}};
  for (const auto& c : cases) {
    EXPECT_EQ(text::plainNumber(c.value), c.plain);
    EXPECT_EQ(text::leadingBlankNumber(c.value), c.leadingBlank);
  }
}

TEST(TextNumber, trimRemovesBlanksOnlyAtBothEnds) {
  EXPECT_EQ(text::trimBlanks("  a b  "), "a b");
  EXPECT_EQ(text::trimBlanks("\ta\t"), "\ta\t");
  // The explicit lengths keep the NUL, which would otherwise end the literal; it is not a blank,
  // so it must survive.
  EXPECT_EQ(text::trimBlanks(std::string(" \0 ", 3)), std::string("\0", 1));
}

}  // namespace
