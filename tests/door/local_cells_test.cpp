/*
 * Erases cells on a fake console with localBackspace and checks the returned cell, the blank left
 * in the grid and the console's cursor against one another. Rows and columns are passed 1-based,
 * while the fake grid is indexed from 0, hence the subtractions. At 1,1 there is no earlier cell,
 * so that corner cell itself is blanked.
 */
#include "door/local_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_platform.h"

namespace {

using testing_support::TestKit;

struct BackspaceCase {
  int row;
  int column;
  int erasedRow;
  int erasedColumn;
};

TEST(LocalBackspace, erasesTheCellBeforeTheCursorAndLeavesTheCursorThere) {
  const std::vector<BackspaceCase> cases = {
      {5, 10, 5, 9},  {5, 2, 5, 1}, {5, 1, 4, 80},  // from column 1 to the end of the row above
      {1, 80, 1, 79}, {1, 1, 1, 1},                 // the top-left corner stays put
  };
  for (const auto& c : cases) {
    TestKit t;
    // The planted letter shows that the cell was really erased, not blank beforehand.
    t.console.grid[c.erasedRow - 1][c.erasedColumn - 1] = 'X';
    const door::Cell cell = door::localBackspace(t.kit, c.row, c.column);
    EXPECT_EQ(cell.row, c.erasedRow) << c.row << "," << c.column;
    EXPECT_EQ(cell.column, c.erasedColumn) << c.row << "," << c.column;
    EXPECT_EQ(t.console.at(c.erasedRow, c.erasedColumn, 1), " ") << c.row << "," << c.column;
    EXPECT_EQ(t.console.row, c.erasedRow);
    EXPECT_EQ(t.console.column, c.erasedColumn);
  }
}

TEST(LocalBackspace, touchesOnlyTheErasedCell) {
  TestKit t;
  t.console.grid[6][0] = 'A';
  t.console.grid[6][1] = 'B';
  t.console.grid[6][2] = 'C';
  door::localBackspace(t.kit, 7, 3);
  EXPECT_EQ(t.console.at(7, 1, 3), "A C");
  EXPECT_EQ(t.line.sent, "");
}

}  // namespace
