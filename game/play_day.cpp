#include "game/play_day.h"

#include <string>
#include <vector>

#include "door/input.h"
#include "door/prompts.h"
#include "game/number_text.h"
#include "game/play_chart.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "text/text_number.h"

namespace game {

namespace {

// White on brown: the status panel of spz4.dat.
void showStatusText(output::Kit& kit, const std::string& text, int row, int column) {
  output::showText(kit, text, {.bgColor = output::kBrown, .row = row, .column = column});
}

// Blue on light grey: the question panels of spz10.dat and spz11.dat.
void showQuestionText(output::Kit& kit, const std::string& text, int blink, int row, int column) {
  output::showText(kit, text,
                   {.fgColor = output::kBlue,
                    .bgColor = output::kLightGrey,
                    .blink = blink != 0,
                    .row = row,
                    .column = column});
}

// Red on light grey: the results panel of spz8.dat.
void showResultText(output::Kit& kit, const std::string& text, int row, int column) {
  output::showText(
      kit, text,
      {.fgColor = output::kRed, .bgColor = output::kLightGrey, .row = row, .column = column});
}

// The widths of the cash and cost fields on spz4.dat.
constexpr size_t kCashFieldWidth = 24;
constexpr size_t kCostFieldWidth = 7;

// An amount, and on a refresh blanks after it to its field's width: cash that falls from
// $10.00 to $9.40 must not read "$9.400".
void showAmount(output::Kit& kit, const std::string& text, int row, int column, size_t width,
                bool clearRest) {
  // Text as wide as the field or wider is written whole, never cut. A five-character cost gets two
  // blanks to fill its seven columns.
  const std::string shown =
      clearRest && text.size() < width ? text + std::string(width - text.size(), ' ') : text;
  showStatusText(kit, shown, row, column);
}

void showStatusValues(output::Kit& kit, const PlayState& state, bool clearRest = false) {
  // The texts are used by position, in the order the amounts are passed: 0 is the cash, 1 the
  // cost.
  const std::vector<std::string> money = formatMoney(kit.sys.files, {state.cash, state.costPerCup});
  showStatusText(kit, numberText(state.daysLeft), 12, 50);
  showAmount(kit, money.at(0), 13, 45, kCashFieldWidth, clearRest);
  showAmount(kit, money.at(1), 15, 60, kCostFieldWidth, clearRest);
}

void showForecast(output::Kit& kit, const Forecast& forecast) {
  door::showFile(kit, "spz7.dat");
  output::showText(kit, numberText(forecast.temperature),
                   {.bgColor = output::kBlue, .row = 7, .column = 57});
  output::showText(kit, numberText(forecast.rainChance),
                   {.bgColor = output::kBlue, .row = 9, .column = 63});
}

void showResults(output::Kit& kit, float cupsMade, const Settlement& day) {
  const std::vector<std::string> money =
      formatMoney(kit.sys.files, {day.expenses, day.income, day.profit});
  door::showFile(kit, "spz8.dat");
  showResultText(kit, numberText(cupsMade), 8, 19);
  showResultText(kit, numberText(day.cupsSold), 9, 19);
  showResultText(kit, money.at(0), 11, 16);
  showResultText(kit, money.at(1), 12, 18);
  showResultText(kit, money.at(2), 14, 13);
}

const char* costRiseScreen(CostRise event) {
  switch (event) {
    case CostRise::kCent:
      return "spz12.dat";
    case CostRise::kTwoCents:
      return "spz13.dat";
    case CostRise::kAnotherCent:
      return "spz14.dat";
    case CostRise::kNone:
      break;
  }
  // No screen for kNone: the null pointer makes costRise skip the display and the wait for Enter.
  return nullptr;
}

// The takings stay until the caller has seen them: what was typed before they came (the rest
// of a price typed past its field) is dropped, so that only a key typed under them ends the
// pause.
void pauseUnderResults(output::Kit& kit) {
  if (kit.ds.localMode == 0) kit.sys.line.flushInput();
  door::pressEnter(kit);
}

void costRise(output::Kit& kit, PlayState& state, Random& random) {
  const CostRiseResult rise = costRiseEvent(state.costPerCup, random);
  // Stored before the screen is shown, so the refresh at the end writes the new cost.
  state.costPerCup = rise.costPerCup;
  if (const char* screen = costRiseScreen(rise.event)) {
    door::showFile(kit, screen);
    door::pressEnter(kit);
    output::clearToEol(kit, 23, 1, 0);
    blankRegion(kit, Region::kLeftWindowSmall);
  }
  refreshStatus(kit, state);
}

}  // namespace

// The starting values are the small left window, rows 5 to 10 and columns 4 to 37; each other
// region changes only what differs. The right window covers columns 39 to 74, which leaves column
// 38 untouched.
void blankRegion(output::Kit& kit, Region region) {
  int firstRow = 5, lastRow = 10, column = 4, width = 34;
  switch (region) {
    case Region::kRightWindow:
      column = 39;
      width = 36;
      break;
    case Region::kLeftWindowLarge:
      lastRow = 16;
      break;
    case Region::kLeftWindowFull:
      lastRow = 20;
      break;
    case Region::kLeftWindowSmall:
      break;
  }
  const std::string blanks(static_cast<size_t>(width), ' ');
  for (int row = firstRow; row <= lastRow; ++row)
    output::showText(kit, blanks, {.row = row, .column = column});
}

void showStatusScreen(output::Kit& kit, const PlayState& state) {
  output::clearScreen(kit, 0);
  door::showFile(kit, "spz4.dat");
  showStatusValues(kit, state);
  showPlayChart(kit, state, true);
}

void refreshStatus(output::Kit& kit, const PlayState& state) {
  // A shorter number of days must not leave a stale digit behind.
  showStatusText(kit, "    ", 12, 50);
  showStatusValues(kit, state, true);
}

float askCups(output::Kit& kit, float maxCups) {
  for (;;) {
    // Wipes the prompt and any refused answer before asking again.
    showQuestionText(kit, std::string(6, ' '), 0, 9, 31);
    showQuestionText(kit, ">", 1, 9, 31);
    door::getInput(kit, 5, 240, 1, 7);
    // A refused answer yields no value and the loop goes round again, with no limit on tries. The
    // test is for the presence of a value, so an accepted 0 would also end it.
    if (auto cups = acceptCups(text::textToNumber(kit.ds.inputText), maxCups)) return *cups;
  }
}

Money askPrice(output::Kit& kit) {
  for (;;) {
    showQuestionText(kit, std::string(7, ' '), 0, 15, 21);
    showQuestionText(kit, ">", 1, 15, 21);
    door::getInput(kit, 6, 240, 1, 7);
    if (auto price = acceptPrice(text::textToNumber(kit.ds.inputText))) return *price;
  }
}

bool playDay(output::Kit& kit, PlayState& state, Random& random) {
  state.daysLeft = static_cast<float>(static_cast<long double>(state.daysLeft) - 1.0L);

  const Forecast forecast = forecastWeather(random);
  showForecast(kit, forecast);

  const float maxCups = maxCupsFor(state.cash, state.costPerCup);
  door::showFile(kit, "spz10.dat");
  showQuestionText(kit, text::trimBlanks(numberText(maxCups)), 1, 5, 23);
  const float cupsMade = askCups(kit, maxCups);
  door::showFile(kit, "spz11.dat");
  const Money pricePerCup = askPrice(kit);

  blankRegion(kit, Region::kRightWindow);
  blankRegion(kit, Region::kLeftWindowLarge);
  const bool rainedOut = rollRain(forecast.rainChance, random);
  door::showFile(kit, rainedOut ? "spz5.dat" : "spz6.dat");

  const Sales sales =
      computeSales(cupsMade, pricePerCup, state.costPerCup, forecast.temperature, random);

  door::showFile(kit, "spz8.dat");
  const Settlement settled =
      settleDay(cupsMade, sales.cupsSold, pricePerCup, state.costPerCup, rainedOut, state.cash);
  state.cash = settled.cash;
  state.history.recordDay(settled.profit, settled.cupsSold);
  showResults(kit, cupsMade, settled);
  pauseUnderResults(kit);

  output::clearToEol(kit, 23, 1, 0);
  blankRegion(kit, Region::kLeftWindowFull);
  refreshStatus(kit, state);
  // The play so far goes into the hatch once the day's last panel is gone from it: here on
  // the last day, after the cost news on the others.
  if (state.daysLeft == 0) {
    showPlayChart(kit, state, false);
    return true;
  }
  if (state.costPerCup < kCostRiseLimit) costRise(kit, state, random);
  showPlayChart(kit, state, false);
  return false;
}

}  // namespace game
