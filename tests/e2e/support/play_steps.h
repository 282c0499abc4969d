#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/door_run.h"
#include "e2e/support/money_texts.h"
#include "e2e/support/screen.h"

// The business days of a play as the caller drives them, and the money texts the door shows.
namespace e2e::play {

// The money texts, under the names the play tests know them by.
using e2e::Cents;
using e2e::centsOf;
using e2e::moneyText;
using e2e::pictureText;
using e2e::plainAmount;

// The characters from a cell up to the next blank.
std::string wordAt(const Screen& screen, int row, int column);

// What the status panel shows: days left at 12,50 (two cells, the sign blank included), cash at
// 13,45, cost per cup at 15,60.
struct Status {
  std::string daysLeft;
  Cents cash = 0;
  Cents costPerCup = 0;
};
// The panel holds exactly these values, white on brown.
::testing::AssertionResult showsStatus(const Screen& screen, const Status& expected);

// Every cell of rows 1..23: its character, colours and blink, for showing that nothing changed.
std::vector<std::string> snapshot(const Screen& screen);

// The command prompt "> " blinking at 20,64.
bool atCommandPrompt(const Screen& screen);
::testing::AssertionResult waitForCommandPrompt(DoorRun& run);

struct Forecast {
  int temperature = 0;
  int rainChance = 0;
};

struct Results {
  int cupsMade = 0;
  int cupsSold = 0;
  Cents expenses = 0;
  Cents income = 0;
  Cents profit = 0;
};

// What came after the Enter under the day's results.
enum class AfterDay { kPrompt, kEndOfPlay, kBusted };

struct DayPlayed {
  Forecast forecast;
  std::string maxCups;  // as shown at 5,23
  Results results;
  Cents costRise = 0;          // 0, 1 or 2 cents, read from the news screen
  std::string costDuringNews;  // the cost per cup at 15,60 while the news screen was up
  AfterDay after = AfterDay::kPrompt;
  size_t resultsEnterAt = 0;  // the caller's log size when Enter was typed under the results
};

// N at the command prompt: waits for the cups question with the forecast and max cups above it.
::testing::AssertionResult startDay(DoorRun& run, Forecast& forecast, std::string& maxCups,
                                    std::string_view key = "N");
// Types the cups and waits for the price question.
::testing::AssertionResult answerCups(DoorRun& run, std::string_view cups);
// Types the price and waits for the results under their press-Enter prompt.
::testing::AssertionResult answerPrice(DoorRun& run, std::string_view price, Results& results);
// Enter under the results; through a cost-rise screen if one comes, to the next prompt, the
// end of the play or the bankruptcy.
::testing::AssertionResult finishDay(DoorRun& run, DayPlayed& day);

// A whole day from N to what follows it.
::testing::AssertionResult playDay(DoorRun& run, std::string_view cups, std::string_view price,
                                   DayPlayed& day);

// The bytes the screen had received up to the first clear screen after `since`: fed to a
// fresh screen, they show what the caller saw just before it was cleared.
std::string bytesUntilClearAfter(const Screen& screen, size_t since);

}  // namespace e2e::play
