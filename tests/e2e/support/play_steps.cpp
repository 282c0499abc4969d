/*
 * Drives the door through a business day by typing as the caller and reading the answers off fixed
 * screen positions. A day runs as start, cups, price and finish, and each step relies on the
 * screen the previous one waited for. Steps type first, then wait for the item that is drawn last,
 * and read values after that, so a half-drawn screen is not taken for a result. Failures come back
 * as assertion results, most with a dump of the screen, and end the day early.
 */
#include "e2e/support/play_steps.h"

#include <cctype>
#include <cstdlib>

#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e::play {

namespace {

// These texts tell apart the screens that can follow a day's results, so they must match what the
// door prints, character for character.
constexpr const char* kCostRiseText = "Cost per cup +";
constexpr const char* kCheckingHighScore = "-- Checking ALLTIME HIGH SCORE --";
constexpr const char* kBusted = "You're BUSTED! Try again later.....";

// Stops at the first cell that is not a single digit or at the screen's edge, and is empty when
// the first cell is no digit.
std::string digitsAt(const Screen& screen, int row, int column) {
  std::string out;
  for (int c = column; c <= screen.columns(); ++c) {
    std::string t = screen.cell(row, c).text;
    if (t.size() != 1 || !std::isdigit(static_cast<unsigned char>(t[0]))) break;
    out += t;
  }
  return out;
}

// numberText of a whole quantity: the sign blank, then the digits.
::testing::AssertionResult wholeNumberAt(const Screen& screen, int row, int column, int& value) {
  // The number starts one cell after the given column, which must hold the blank: a minus sign
  // there makes the check fail instead of being dropped.
  std::string digits = digitsAt(screen, row, column + 1);
  if (screen.cell(row, column).text != " " || digits.empty())
    return ::testing::AssertionFailure() << "no whole number at " << row << "," << column << "\n"
                                         << screen.dump();
  value = std::atoi(digits.c_str());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult moneyAt(const Screen& screen, int row, int column, Cents& value) {
  std::string word = wordAt(screen, row, column);
  auto cents = centsOf(word);
  if (!cents)
    return ::testing::AssertionFailure()
           << "\"" << word << "\" at " << row << "," << column << " is no amount\n"
           << screen.dump();
  value = *cents;
  return ::testing::AssertionSuccess();
}

// The row is searched without its trailing blanks, so a text ending in a blank may not be found.
bool rowHas(const Screen& screen, int row, std::string_view text) {
  return screen.rowText(row).find(text) != std::string::npos;
}

}  // namespace

// A blank in the first cell gives an empty word, and a word that reaches the right edge ends
// there.
std::string wordAt(const Screen& screen, int row, int column) {
  std::string out;
  for (int c = column; c <= screen.columns(); ++c) {
    std::string t = screen.cell(row, c).text;
    if (t == " ") break;
    out += t;
  }
  return out;
}

::testing::AssertionResult showsStatus(const Screen& screen, const Status& expected) {
  const std::string cash = moneyText(expected.cash);
  const std::string cost = moneyText(expected.costPerCup);
  std::string shown = "days \"" + screen.text(12, 50, 2) + "\" cash \"" + wordAt(screen, 13, 45) +
                      "\" cost \"" + wordAt(screen, 15, 60) + "\"";
  std::string wanted =
      "days \"" + expected.daysLeft + "\" cash \"" + cash + "\" cost \"" + cost + "\"";
  // The texts are compared before the colours, so the lengths taken from the expected values below
  // also fit what is on the screen.
  if (shown != wanted)
    return ::testing::AssertionFailure()
           << "status shows " << shown << ", expected " << wanted << "\n"
           << screen.dump();
  struct Field {
    int row, column, length;
  };
  // Each cell of the three values is checked, so a single wrongly coloured digit fails and is
  // named by its position.
  for (Field f : {Field{12, 50, 2}, Field{13, 45, static_cast<int>(cash.size())},
                  Field{15, 60, static_cast<int>(cost.size())}})
    for (int c = f.column; c < f.column + f.length; ++c) {
      Cell cell = screen.cell(f.row, c);
      if (cell.fg != 15 || cell.bg != 6 || cell.blink)
        return ::testing::AssertionFailure()
               << "status cell " << f.row << "," << c << " is " << cell.fg << " on " << cell.bg
               << (cell.blink ? " blinking" : "") << ", expected 15 on 6";
    }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> snapshot(const Screen& screen) {
  std::vector<std::string> rows;
  // Rows below 23 are left out, so changes there do not make two snapshots differ.
  for (int row = 1; row <= 23; ++row) {
    std::string line = std::to_string(row) + ":";
    for (int c = 1; c <= screen.columns(); ++c) {
      Cell cell = screen.cell(row, c);
      line += cell.text + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
              (cell.blink ? "b" : "") + " ";
    }
    rows.push_back(line);
  }
  return rows;
}

// Colour and blink are part of the test, so a plain ">" at the same place does not count as the
// prompt.
bool atCommandPrompt(const Screen& screen) {
  Cell prompt = screen.cell(20, 64);
  return prompt.text == ">" && prompt.blink && prompt.fg == 15 && prompt.bg == 6;
}

::testing::AssertionResult waitForCommandPrompt(DoorRun& run) {
  Screen& screen = run.caller();
  if (run.waitUntil([&] { return atCommandPrompt(screen); }, stepDeadline()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no command prompt at 20,64\n" << screen.dump();
}

::testing::AssertionResult startDay(DoorRun& run, Forecast& forecast, std::string& maxCups,
                                    std::string_view key) {
  Screen& screen = run.caller();
  // The key goes out without an Enter, unlike the answers to the cups and price questions.
  run.type(key);
  // The cups question comes last: once its ">" shows, the forecast and max cups are drawn.
  if (auto r = run.waitForTextAt(screen, 9, 31, ">"); !r) return r;
  if (auto r = wholeNumberAt(screen, 7, 57, forecast.temperature); !r) return r;
  if (auto r = wholeNumberAt(screen, 9, 63, forecast.rainChance); !r) return r;
  maxCups = wordAt(screen, 5, 23);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult answerCups(DoorRun& run, std::string_view cups) {
  run.type(std::string(cups) + "\r");
  return run.waitForTextAt(run.caller(), 15, 21, ">");
}

::testing::AssertionResult answerPrice(DoorRun& run, std::string_view price, Results& results) {
  Screen& screen = run.caller();
  run.type(std::string(price) + "\r");
  // The prompt on row 23 marks the results as complete; reading the figures before it shows could
  // catch an unfinished screen.
  if (auto r = run.waitForTextOnRow(screen, 23, visit::kPressEnter); !r) return r;
  if (auto r = wholeNumberAt(screen, 8, 19, results.cupsMade); !r) return r;
  if (auto r = wholeNumberAt(screen, 9, 19, results.cupsSold); !r) return r;
  if (auto r = moneyAt(screen, 11, 16, results.expenses); !r) return r;
  if (auto r = moneyAt(screen, 12, 18, results.income); !r) return r;
  return moneyAt(screen, 14, 13, results.profit);
}

::testing::AssertionResult finishDay(DoorRun& run, DayPlayed& day) {
  Screen& screen = run.caller();
  // Valid only once the screen has settled: bankruptcy is what remains when the other two do not
  // match, so an earlier call would report it wrongly.
  auto next = [&] {
    if (atCommandPrompt(screen)) return AfterDay::kPrompt;
    if (rowHas(screen, 1, kCheckingHighScore)) return AfterDay::kEndOfPlay;
    return AfterDay::kBusted;
  };
  auto settled = [&] {
    return atCommandPrompt(screen) || rowHas(screen, 1, kCheckingHighScore) ||
           rowHas(screen, 1, kBusted);
  };
  // Taken before Enter is typed, so that a search of the log from here finds the clear screen that
  // follows the results, not an earlier one.
  day.resultsEnterAt = screen.log().size();
  run.type("\r");
  // A cost rise is one more screen on the way, not an ending, so it is accepted here but kept out
  // of settled.
  if (!run.waitUntil([&] { return settled() || rowHas(screen, 9, kCostRiseText); }, stepDeadline()))
    return ::testing::AssertionFailure() << "nothing followed the day's results\n" << screen.dump();
  if (rowHas(screen, 9, kCostRiseText)) {
    // Any rise without "+2 cents" on the row counts as 1. With no news screen the field is left as
    // it was, which is 0 in a fresh DayPlayed.
    day.costRise = rowHas(screen, 9, "+2 cents") ? 2 : 1;
    if (auto r = run.waitForTextOnRow(screen, 23, visit::kPressEnter); !r) return r;
    // Read before Enter is typed, while the news is still up.
    day.costDuringNews = wordAt(screen, 15, 60);
    run.type("\r");
    // Waits for an ending alone, since the news text may still be on row 9 just after the key is
    // sent.
    if (!run.waitUntil(settled, stepDeadline()))
      return ::testing::AssertionFailure() << "nothing followed the news\n" << screen.dump();
  }
  day.after = next();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult playDay(DoorRun& run, std::string_view cups, std::string_view price,
                                   DayPlayed& day) {
  // The first failing step ends the day, and the fields of the steps after it keep their earlier
  // values.
  if (auto r = startDay(run, day.forecast, day.maxCups); !r) return r;
  if (auto r = answerCups(run, cups); !r) return r;
  if (auto r = answerPrice(run, price, day.results); !r) return r;
  return finishDay(run, day);
}

// The clear sequence itself is left out. When none follows, find gives npos and the whole log is
// returned.
std::string bytesUntilClearAfter(const Screen& screen, size_t since) {
  size_t clear = screen.log().find("\x1b[2J", since);
  return screen.log().substr(0, clear);
}

}  // namespace e2e::play
