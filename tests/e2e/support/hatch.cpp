/*
 * Checks the picture of the play so far by reading it back cell by cell from the caller's screen
 * and comparing it with the days the test knows were played. showsPlaySoFar goes from the title to
 * the figures, then to the base line and the bars, and stops at the first mismatch with a dump of
 * the screen. Figures are shortened on screen, so they are compared within the rounding of their
 * last digit. The width of a bar is worked out from the cells found, so one check serves long and
 * short plays. bytesUntilPictureAfter works on the raw log instead.
 */
#include "e2e/support/hatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace e2e::hatch {

namespace {

constexpr const char* kBaseLine = "\u2500";
constexpr const char* kSlot = "\u00b7";
constexpr int kSlots = 32;
constexpr int kLightGreen = 10;
constexpr int kLightRed = 12;

std::string trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A figure as shown, in whole cents or cups, with half the step of its last digit: "$1,234.56",
// "$1,235", "$1.23K", "12.3M", "-$0.40".
bool readFigure(std::string text, bool money, double& value, double& halfStep) {
  // "$1.23K" with money set: scale is 100 * 1000, the digits are 123 with two decimals, so value
  // is 123000 cents and halfStep 500.
  double sign = 1;
  if (!text.empty() && text[0] == '-') {
    sign = -1;
    text.erase(0, 1);
  }
  if (money) {
    if (text.empty() || text[0] != '$') return false;
    text.erase(0, 1);
  }
  double scale = money ? 100 : 1;
  // The suffix's place in "KMBT" gives its power of 1000: K the first, M the second.
  if (!text.empty() && std::string("KMBT").find(text.back()) != std::string::npos) {
    scale *= std::pow(1000.0, static_cast<double>(std::string("KMBT").find(text.back()) + 1));
    text.pop_back();
  }
  std::string digits;
  // -1 until a point is seen, so digits before it do not count as decimals.
  int decimals = -1;
  for (char c : text) {
    if (c == ',') continue;
    if (c == '.') {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits += c;
    if (decimals >= 0) ++decimals;
  }
  if (digits.empty()) return false;
  const double places = decimals < 0 ? 0 : decimals;
  value = sign * std::atof(digits.c_str()) / std::pow(10.0, places) * scale;
  halfStep = scale / std::pow(10.0, places) / 2;
  return true;
}

::testing::AssertionResult figureShows(const std::string& figures, const std::string& label,
                                       bool money, double expected) {
  const size_t at = figures.find(label + " ");
  if (at == std::string::npos)
    return ::testing::AssertionFailure() << "no " << label << " in \"" << figures << "\"";
  // The figure ends at the next space; for the last one find gives npos and substr takes the rest.
  const size_t from = at + label.size() + 1;
  const std::string shown = figures.substr(from, figures.find(' ', from) - from);
  double value = 0, halfStep = 0;
  if (!readFigure(shown, money, value, halfStep))
    return ::testing::AssertionFailure() << label << " \"" << shown << "\" is no figure";
  // An exact half may round either way; the small extra absorbs floating-point error.
  if (std::fabs(value - expected) > halfStep + 1e-6)
    return ::testing::AssertionFailure()
           << label << " shows " << shown << " for " << expected << (money ? " cents" : " cups");
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult showsPlaySoFar(const Screen& screen, const Played& played, long days) {
  // At least one day must have been played: the best profit is read from the list unchecked, and
  // the line is later divided by the played days in view.
  const long n = static_cast<long>(played.profits.size());
  const std::string title = trimmed(screen.text(kFirstRow, kFirstColumn, 34));
  const std::string day =
      "DAY " + std::to_string(n) + (days > 0 ? " OF " + std::to_string(days) : "");
  // The length is compared first so that the subtraction cannot wrap below zero.
  if (title.rfind("PROFIT & LOSS", 0) != 0 || title.size() < day.size() ||
      title.substr(title.size() - day.size()) != day)
    return ::testing::AssertionFailure()
           << "title \"" << title << "\", not ending in " << day << "\n"
           << screen.dump();

  const std::string figures = trimmed(screen.text(kLastRow, kFirstColumn, 34));
  const Cents best = *std::max_element(played.profits.begin(), played.profits.end());
  for (auto r : {figureShows(figures, "Best", true, static_cast<double>(best)),
                 figureShows(figures, "Cups", false, static_cast<double>(played.cupsSold)),
                 figureShows(figures, "Cash", true, static_cast<double>(played.cash))})
    if (!r) return r << "\n" << screen.dump();

  // The base line: the row holding the played days' line or the slots to come.
  int baseRow = 0;
  // The title and figures rows are left out of the search.
  for (int row = kFirstRow + 1; row < kLastRow && baseRow == 0; ++row)
    for (int column = kFirstColumn; column <= kLastColumn; ++column) {
      const std::string t = screen.cell(row, column).text;
      if (t == kBaseLine || t == kSlot) baseRow = row;
    }
  if (baseRow == 0) return ::testing::AssertionFailure() << "no base line\n" << screen.dump();
  std::vector<int> line, slots;
  for (int column = kFirstColumn; column <= kLastColumn; ++column) {
    const std::string t = screen.cell(baseRow, column).text;
    if (t == kBaseLine) line.push_back(column);
    if (t == kSlot) slots.push_back(column);
  }
  // The days in view: all of a play that fits, else the latest with up to eight to come.
  const long total = days > 0 ? days : n + 1000;
  // With no last day and 40 days played, total is 1040, 32 days are in view, 8 of them to come and
  // 24 played. After 10 days the 10 are followed by 22 to come. With 57 of 60 played only 3 are
  // left, so 29 played days show.
  const long inView = std::min<long>(total, kSlots);
  const long toCome = total - n;
  const long comingInView =
      total <= kSlots ? toCome : std::min<long>(toCome, std::max<long>(8, kSlots - n));
  const long playedInView = inView - comingInView;
  if (line.empty() || static_cast<long>(line.size()) % playedInView != 0)
    return ::testing::AssertionFailure()
           << line.size() << " cells of base line for " << playedInView << " days\n"
           << screen.dump();
  // 20 cells of line for 10 days make slots of 2: a bar of 1 and a gap of 1. Slots of 1 have no
  // gap. The line runs through the gaps, the marks of days to come do not.
  const int slotWidth = static_cast<int>(static_cast<long>(line.size()) / playedInView);
  const int barWidth = slotWidth > 1 ? slotWidth - 1 : 1;
  if (static_cast<long>(slots.size()) != comingInView * barWidth)
    return ::testing::AssertionFailure()
           << slots.size() << " cells of empty slots for " << comingInView << " days to come\n"
           << screen.dump();
  for (long i = 0; i < playedInView; ++i) {
    // With 40 days played and 24 in view, the first bar is index 16, day 17.
    const Cents profit = played.profits[static_cast<size_t>(n - playedInView + i)];
    const int column = line.front() + static_cast<int>(i) * slotWidth;
    const Cell over = screen.cell(baseRow - 1, column);
    const Cell under = screen.cell(baseRow + 1, column);
    // A half block has to touch the base line: the lower half above it, the upper half below it.
    const bool greenOver =
        (over.text == "\u2588" || over.text == "\u2584") && over.fg == kLightGreen;
    const bool redUnder =
        (under.text == "\u2588" || under.text == "\u2580") && under.fg == kLightRed;
    // Directly under the title the row above holds the title's text, so it cannot be asked to be
    // blank.
    const bool blankOver = baseRow == kFirstRow + 1 || over.text == " ";
    const bool blankUnder = under.text == " ";
    const bool right = profit > 0   ? greenOver && blankUnder
                       : profit < 0 ? redUnder && blankOver
                                    : blankOver && blankUnder;
    if (!right)
      return ::testing::AssertionFailure() << "day " << n - playedInView + i + 1 << " (profit "
                                           << profit << ") at column " << column << "\n"
                                           << screen.dump();
  }
  return ::testing::AssertionSuccess();
}

// Cuts before the last move to row 5, column 4 that precedes the title, so nothing of the picture
// is included. Without a title after `since` the whole log is returned.
std::string bytesUntilPictureAfter(const Screen& screen, size_t since) {
  // Its title comes first, placed at the hatch's corner.
  const std::string& log = screen.log();
  const size_t title = log.find("PROFIT", since);
  if (title == std::string::npos) return log;
  return log.substr(0, log.rfind("\x1b[5;4f", title));
}

}  // namespace e2e::hatch
