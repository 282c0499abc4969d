#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/money_texts.h"

// Steps of a play beyond the status screen, for the load tests: one business day and the end
// of the play, each waiting for its screen.
namespace e2e::load {

inline constexpr const char* kToday = "07-04-1994";
// Ten times faster, a minute's second 1: the visits are over long before the door counts
// a minute spent, and the two-second wait for the terminal's answer takes a fifth.
inline constexpr const char* kFastClock = "@1994-07-04 14:03:01 x10";

// The money text the door shows ("$1,234.50", "-$0.40") in cents.
using e2e::centsOf;

// N at the command prompt: the forecast and the cups question.
::testing::AssertionResult toCupsPrompt(const Seat& seat);
// The cups answered: the price question.
::testing::AssertionResult toPricePrompt(const Seat& seat, std::string_view cups);
// The price answered: the day's results above a press-Enter prompt. The cash after the
// first day is the 1.00 the play starts with plus the profit shown.
::testing::AssertionResult toResults(const Seat& seat, std::string_view price, long& cashCents);

// What one visit does after the status screen.
struct Play {
  bool oneDay = false;  // false: Q at once
  int cups = 0;
  std::string price;  // as typed
};

// A whole visit of a play of one business day: admission, the play, N to the top-ten
// question and the exit with status 0. cashCents is the score the play ended with.
::testing::AssertionResult playVisit(DoorRun& run, const Play& play, long& cashCents,
                                     std::string_view playsPerDay = "3");

// A one-day play driven as far as the door goes: it may end at any step, when a file cannot
// be written. status is how it ended.
::testing::AssertionResult playAsFarAsItGoes(DoorRun& run, int& status);

// The file the sysop is told about on the console after a failed write: the game's
// "sprizzle: <file>: ..." or the kit's report with its "File:" line. Empty when there is none.
std::string fileNamedOnConsole(Screen& console);

// The door configuration file `name` naming the drop file at dropFilePath.
void writeDoorCfgAs(const DoorDir& dir, std::string_view name, std::string_view dropFilePath);

// The caller of a node: the typical DOOR.SYS with another name and node number.
DoorSys callerDoorSys(std::string_view userName, int node);

}  // namespace e2e::load
