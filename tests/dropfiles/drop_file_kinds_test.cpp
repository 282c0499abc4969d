/*
 * Checks the table of drop file kinds for unique numbers and gapless listing places, then holds
 * the functions built on it to its rows. The name lookup must lead from a row's own file name back
 * to that row, and the wrapped list must carry the listed names whole at several widths. The tests
 * share no state and can run in any order.
 */
#include "dropfiles/drop_file_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/drop_file_kinds.h"
#include "support/text_bytes.h"

namespace {

using dropfiles::DropFileKind;
using dropfiles::dropFileKinds;

TEST(DropFileKindTable, numbersAndListedPlacesAreEachTakenOnce) {
  std::set<int> numbers;
  std::set<int> places;
  for (const DropFileKind& kind : dropFileKinds()) {
    EXPECT_GT(kind.number, 0) << kind.listedAs;  // 0 is "no drop file read"
    EXPECT_TRUE(numbers.insert(kind.number).second) << kind.listedAs;
    EXPECT_TRUE(places.insert(kind.listedAt).second) << kind.listedAs;
    EXPECT_NE(kind.read, nullptr) << kind.listedAs;
  }
  // Places are distinct, so starting at 1 and ending at the count rules out gaps: 1, 2, 4 would
  // end at 4 with a count of 3.
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(*places.begin(), 1);
  EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
}

// A row below another whose test also holds for its name would never be reached.
TEST(DropFileKindTable, eachKindsOwnFileNameReachesItsOwnRow) {
  for (const DropFileKind& kind : dropFileKinds()) {
    std::string name(kind.listedAs);
    std::replace(name.begin(), name.end(), 'x', '1');  // the node in DORINFOx.DEF
    // The result is compared by address, so the loop must hold references into the table, not
    // copies.
    for (const std::string& path : {name, "C:\\BBS\\NODE7\\" + name})
      EXPECT_EQ(dropfiles::kindNamedBy(path), &kind) << path;
  }
}

TEST(DropFileKindTable, theSysopsListIsTheTablesInItsListedOrder) {
  const std::vector<std::string>& pinned = testing_support::kConfigurationErrorLines;
  EXPECT_EQ(dropfiles::listedKindLines(79),
            std::vector<std::string>(pinned.begin() + 1, pinned.end()));
}

TEST(DropFileKindTable, narrowerListsBreakOnlyBetweenNames) {
  const std::vector<std::string> one = dropfiles::listedKindLines(1000);
  ASSERT_EQ(one.size(), 1u);
  for (const DropFileKind& kind : dropFileKinds())
    EXPECT_EQ(testing_support::occurrences(one[0], kind.listedAs), 1u) << kind.listedAs;
  for (const size_t width : {60u, 30u, 14u}) {
    std::string joined;
    for (const std::string& line : dropfiles::listedKindLines(width)) {
      EXPECT_LE(line.size(), width) << line;
      EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << line;
      // Rejoined with single spaces, a name split across lines would gain a space and differ from
      // the one-line list.
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, one[0]) << width;
  }
}

}  // namespace
