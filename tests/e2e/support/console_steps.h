#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/support/door_run.h"

// What the sysop sees and types at the console: the status rows, the clock on them, and the
// keys as an xterm sends them.
namespace e2e::console {

// The sysop's keys as xterm sends them.
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kHome = "\x1b[H";
inline constexpr const char* kHomeVt = "\x1b[1~";
inline constexpr const char* kF3 = "\x1bOR";
inline constexpr const char* kF4 = "\x1bOS";
inline constexpr const char* kF5 = "\x1b[15~";
inline constexpr const char* kF7 = "\x1b[18~";
inline constexpr const char* kF8 = "\x1b[19~";
inline constexpr const char* kF9 = "\x1b[20~";
inline constexpr const char* kF10 = "\x1b[21~";
inline constexpr const char* kEsc = "\x1b";

// A row made of texts placed at their columns, blanks between them and no trailing blanks,
// as Screen::rowText gives it. Texts may hold UTF-8; each character fills one cell.
std::string placed(const std::vector<std::pair<int, std::string>>& pieces);

// "hh:mm" as a minute of the day; -1 when it is not such a time.
int minuteOfDay(std::string_view hhmm);
std::string clockText(int minuteOfDay);

// The typical caller's status rows (DoorSys::typical) with the given figures.
std::string typicalRow24(int minutesUsed);
std::string typicalRow25(int timeLeft, std::string_view clock, int securityLevel = 110);

// The three time figures of the status rows as last drawn: minutes used (row 24), time left
// (row 25) and the clock; -1 for one that cannot be read.
struct StatusTimes {
  int used = -1;
  int left = -1;
  int clock = -1;  // minute of the day
};
StatusTimes statusTimes(const Screen& console);

// The whole row reads exactly `expected` (trailing blanks aside).
::testing::AssertionResult waitForRow(DoorRun& run, Screen& screen, int row,
                                      const std::string& expected,
                                      const Deadline& deadline = stepDeadline());

// Every cell of rows 24 and 25 in black on light grey, but the node field's first `nodeCells`
// cells of row 24 in yellow on red.
::testing::AssertionResult statusColours(const Screen& console, int nodeCells);

}  // namespace e2e::console
