/*
 * Tests reading comma- or line-separated text, and writing numbers and records in the same form.
 * An ItemReader moves one position forward through its text, and item() and line() share that
 * position, so a file can be read with a mix of both. Both return no value once nothing is left.
 * The free functions interpret an item as a number or build the text of a record line.
 */
#include "game/item_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::ItemReader;

// Collects items until item() returns no value. An unclosed quote stops it as well as the real
// end, so the result alone does not tell the two apart.
std::vector<std::string> allItems(const std::string& text) {
  ItemReader reader(text);
  std::vector<std::string> items;
  while (auto item = reader.item()) items.push_back(*item);
  return items;
}

TEST(ItemReader, itemsAreTakenInOrderAcrossLineEnds) {
  // The comma before the second line end adds no empty item: after "07-04-1994", the next item is
  // the 3 on the following line.
  EXPECT_EQ(
      allItems("2\r\n\"JOHN DOE\",\"07-04-1994\",0\r\n\"A, B\",\"07-04-1994\",\r\n3\r\n"),
      (std::vector<std::string>{"2", "JOHN DOE", "07-04-1994", "0", "A, B", "07-04-1994", "3"}));
}

TEST(ItemReader, leadingBlanksAreSkippedButBlanksInsideQuotesKept) {
  EXPECT_EQ(allItems("   \"  X Y \",   7\r\n"), (std::vector<std::string>{"  X Y ", "7"}));
}

TEST(ItemReader, unquotedItemEndsAtCommaOrLineEnd) {
  // Blanks inside an unquoted item are kept, and the end of the text closes the last item.
  EXPECT_EQ(allItems("12 plays,x y\r\nlast"),
            (std::vector<std::string>{"12 plays", "x y", "last"}));
}

TEST(ItemReader, quotedItemKeepsCommasAndDropsWhatFollowsItsClosingQuote) {
  // After the closing quote everything up to the comma is dropped, so "junk" belongs neither to
  // this item nor to the next.
  EXPECT_EQ(allItems("\"a,b\"junk,5\r\n"), (std::vector<std::string>{"a,b", "5"}));
}

TEST(ItemReader, emptyItemsBetweenCommasAreEmptyTexts) {
  // A quoted empty text and nothing between two commas both count as items, which keeps later
  // fields in their places.
  EXPECT_EQ(allItems("\"\",,1\r\n"), (std::vector<std::string>{"", "", "1"}));
}

TEST(ItemReader, loneLineFeedsAndCarriageReturnsEndLinesToo) {
  EXPECT_EQ(allItems("1\n\"A\"\r2\r\n"), (std::vector<std::string>{"1", "A", "2"}));
}

TEST(ItemReader, quotedItemWithoutClosingQuoteIsNoItem) {
  // The text breaks off inside a quoted name. The partial name is not returned, and the reader
  // moves to the end, so a cut-off record cannot pass for a complete one.
  ItemReader reader("1\r\n\"JOHN DO");
  EXPECT_EQ(reader.item(), "1");
  EXPECT_EQ(reader.item(), std::nullopt);
  EXPECT_TRUE(reader.atEnd());
}

TEST(ItemReader, nothingButBlanksAndLineEndsIsTheEnd) {
  // Blank lines and blanks hold no item, so atEnd() is already true after the 7 although
  // characters remain.
  ItemReader reader("7\r\n  \r\n\r\n");
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.item(), "7");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.item(), std::nullopt);
}

TEST(ItemReader, wholeLinesKeepCommasQuotesAndBlanksAndMixWithItems) {
  ItemReader reader(
      "\"Nobody\"\r\n              $1,234.50\r\n  C:\\BBS\\GEN, \"x\"\r\n\r\n\"07-04-1994\"\r\n");
  EXPECT_EQ(reader.item(), "Nobody");
  // item() has also moved past the line end behind "Nobody"; otherwise line() would return the
  // empty rest of that line.
  EXPECT_EQ(reader.line(), "              $1,234.50");
  EXPECT_EQ(reader.line(), "  C:\\BBS\\GEN, \"x\"");
  // line() returns a blank line as an empty text, whereas item() would skip it.
  EXPECT_EQ(reader.line(), "");
  EXPECT_EQ(reader.item(), "07-04-1994");
  // The item before it took the final line end too, so no empty last line is left over.
  EXPECT_EQ(reader.line(), std::nullopt);
}

TEST(ItemReader, lastLineWithoutLineEndIsStillALine) {
  ItemReader reader("first\r\nsecond");
  EXPECT_EQ(reader.line(), "first");
  EXPECT_EQ(reader.line(), "second");
  EXPECT_EQ(reader.line(), std::nullopt);
}

struct NumberStartCase {
  const char* text;
  bool expected;
};

// A sign or a point alone is not enough: a digit must follow, as in "-.5". Text after the number
// does no harm, so "12abc" counts.
TEST(ItemReader, startsWithNumberTable) {
  const NumberStartCase cases[] = {
      {"7", true},    {"  -3", true}, {"+2", true}, {".5", true}, {"-.5", true}, {"12abc", true},
      {"abc", false}, {"", false},    {" ", false}, {".", false}, {"-", false},  {"-x1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(game::startsWithNumber(c.text), c.expected) << c.text;
}

struct NumberValueCase {
  const char* text;
  float expected;
};

TEST(ItemReader, numberValueTakesTheLeadingNumericText) {
  // Text without a number gives 0, the same as a real zero; startsWithNumber tells them apart.
  const NumberValueCase cases[] = {
      {"3", 3}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {" 2.5", 2.5f}, {"-7", -7}, {"1e2", 100},
  };
  for (const auto& c : cases) EXPECT_EQ(game::numberValue(c.text), c.expected) << c.text;
}

struct NumberItemCase {
  float value;
  const char* expected;
};

TEST(ItemReader, numberItemIsTheShortestFormWithoutBlanks) {
  // Negative zero loses its sign. 0.0001 takes six characters in fixed form and five as 1e-04, so
  // the exponent wins; 0.00012 and 1.2e-04 both take seven, so fixed form stays.
  const NumberItemCase cases[] = {
      {0, "0"}, {-0.0f, "0"}, {7, "7"}, {400, "400"}, {-3, "-3"}, {2.5f, "2.5"}, {0.1f, "0.1"},
      // Fixed or with an exponent, whichever is shorter; fixed on a tie.
      {-0.3f, "-0.3"}, {0.0001f, "1e-04"}, {0.00012f, "0.00012"}, {0.000012f, "1.2e-05"},
      {1234567.5f, "1234567.5"}, {0.33333334f, "0.33333334"}, {3.4028235e38f, "3.4028235e+38"},
      // What a number too large for a float (1e39) or no number at all becomes.
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(game::numberItem(c.value), c.expected) << c.value;
}

TEST(ItemReader, numberItemReadsBackAsTheSameFloat) {
  // The fixed seed yields the same sequence of bit patterns on each run, so a failure can be
  // repeated.
  uint32_t bits = 12345;
  for (int i = 0; i < 100000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value;
    // Copies the bits to get floats across the whole range, very small and very large ones
    // included, without breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaN are left to the table above; a NaN would also fail the comparison because
    // it is not equal to itself.
    if (!std::isfinite(value)) continue;
    const std::string text = game::numberItem(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    // A blank inside the text would break the form without blanks that the table expects.
    ASSERT_EQ(text.find(' '), std::string::npos) << text;
  }
}

TEST(ItemReader, recordLineJoinsItemsWithCommasAndEndsWithCrLf) {
  // Quotes come from quotedItem and not from recordLine, so a text must be wrapped before it is
  // passed in.
  EXPECT_EQ(game::recordLine({game::quotedItem("JOHN DOE"), game::quotedItem("07-04-1994"),
                              game::numberItem(0)}),
            "\"JOHN DOE\",\"07-04-1994\",0\r\n");
  EXPECT_EQ(game::recordLine({game::numberItem(7)}), "7\r\n");
}

}  // namespace
