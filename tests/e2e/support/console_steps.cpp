/*
 * Builds the text the console's two status rows should hold and checks a Screen against it. The
 * typical rows are laid out by column through placed, and waitForRow waits until a row of the
 * running door reads exactly like such a string. statusTimes goes the other way, turning the rows'
 * figures into numbers, with -1 for one that doesn't parse. It and statusColours read the screen
 * as it stands, so wait for the rows first.
 */
#include "e2e/support/console_steps.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "e2e/support/texts.h"

namespace e2e::console {

namespace {

// Counts the bytes that don't continue a UTF-8 character, so the two bytes of ½ make one cell.
int cellsOf(std::string_view text) {
  int cells = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
  return cells;
}

// A right-aligned minutes figure of columns 70 to 73.
int figureAt(const Screen& console, int row) {
  static const std::regex kFigure(R"( *(\d{1,4}))");
  std::string text = console.text(row, 70, 4);
  std::smatch m;
  // Blanks may only lead: "  60" gives 60, while "60  " or four blanks give -1.
  if (!std::regex_match(text, m, kFigure)) return -1;
  return std::stoi(m[1]);
}

}  // namespace

std::string placed(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row;
  int column = 1;
  for (const auto& [at, text] : pieces) {
    if (at > column) row += std::string(static_cast<size_t>(at - column), ' ');
    row += text;
    // A piece whose column is already taken follows straight on, so the next column counts from
    // where it really began: "ABCDE" at 1 and "X" at 3 give "ABCDEX" and column 7.
    column = std::max(column, at) + cellsOf(text);
  }
  // For an all-blank row npos + 1 wraps to 0 and the whole string goes.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

int minuteOfDay(std::string_view hhmm) {
  static const std::regex kClock(R"(([01]\d|2[0-3]):([0-5]\d))");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(hhmm.begin(), hhmm.end(), m, kClock)) return -1;
  return std::stoi(m[1]) * 60 + std::stoi(m[2]);
}

// Wraps at midnight: 1445 becomes "00:05".
std::string clockText(int minuteOfDay) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60 % 24, minuteOfDay % 60);
  return text;
}

namespace {

std::string minutesFigure(int minutes) {
  std::string digits = std::to_string(minutes);
  // Sizes are unsigned, so without the test five digits would wrap round to a huge count of
  // blanks.
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
}

}  // namespace

std::string typicalRow24(int minutesUsed) {
  return placed({{1, "1 (38400E) JOHN SMITH"},
                 {32, "Sprizzle! v3.30"},
                 {70, minutesFigure(minutesUsed)},
                 {75, "13:55"}});
}

std::string typicalRow25(int timeLeft, std::string_view clock, int securityLevel) {
  return placed({{1, "G"},
                 {3, "(07-01-94)"},
                 {15, "Sec(0)=" + std::to_string(securityLevel)},
                 {27, "Times On=42  Up:Dn=3:12"},
                 {60, "HOME=Help"},
                 {70, minutesFigure(timeLeft)},
                 {75, std::string(clock)}});
}

StatusTimes statusTimes(const Screen& console) {
  return StatusTimes{figureAt(console, 24), figureAt(console, 25),
                     minuteOfDay(console.text(25, 75, 5))};
}

::testing::AssertionResult waitForRow(DoorRun& run, Screen& screen, int row,
                                      const std::string& expected, const Deadline& deadline) {
  if (run.waitUntil([&] { return screen.rowText(row) == expected; }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " never read\n  \"" << expected
                                       << "\"\nbut\n  \"" << screen.rowText(row) << "\"\n"
                                       << screen.dump();
}

::testing::AssertionResult statusColours(const Screen& console, int nodeCells) {
  for (int row = 24; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // nodeCells takes in the blank after a one-digit node, so "1 " and "12" both make 2.
      const bool node = row == 24 && column <= nodeCells;
      const int fg = node ? 14 : 0;
      const int bg = node ? 4 : 7;
      Cell cell = console.cell(row, column);
      if (cell.fg != fg || cell.bg != bg)
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " \"" << cell.text << "\" is " << cell.fg
               << " on " << cell.bg << ", not " << fg << " on " << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e::console
