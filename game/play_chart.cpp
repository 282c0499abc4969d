#include "game/play_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "game/number_text.h"
#include "output/screen.h"
#include "output/text_output.h"
#include "text/text_number.h"

namespace game {

namespace {

// The PC character set's half blocks, full block, line and dot.
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
constexpr char kBaseLine = '\xC4';
constexpr char kSlotDot = '\xFA';

// Days to come the picture keeps in view once the play is longer than the hatch is wide.
constexpr int kDaysAhead = 8;
constexpr int kWidestSlot = 4;
constexpr int kTitleRow = kHatchFirstRow;
constexpr int kPlotFirstRow = kTitleRow + 1;  // kChartBarRows rows and the base line
constexpr int kFiguresRow = kHatchLastRow;

// A cell of the picture: its character and colour.
struct ChartCell {
  char glyph = ' ';
  int color = output::kDarkGrey;
};
using ChartRow = std::array<ChartCell, kHatchWidth>;

constexpr int kProfitColor = output::kLightGreen;
constexpr int kLossColor = output::kLightRed;
constexpr int kLineColor = output::kLightGrey;
constexpr int kTitleColor = output::kYellow;
constexpr int kValueColor = output::kWhite;
constexpr int kSlotColor = output::kDarkGrey;

// The colour span that shows a cell's colour over another base; dark grey has none, so a row
// holding it takes it as its base.
const char* spanOf(int color) {
  switch (color) {
    case kProfitColor:
      return "`";
    case kLossColor:
      return "^";
    case kLineColor:
      return "*}";
    case kTitleColor:
      return "{";
    default:
      return "}";
  }
}

// The cells as one text over a base colour, so that a row of one colour needs no span: a
// span opens where the colour leaves the base, and blanks go with whatever is open, since a
// blank shows no colour of its own.
ChartText encode(const ChartRow& row, bool trimmed) {
  size_t begin = 0, end = row.size();
  if (trimmed) {
    while (end > 0 && row[end - 1].glyph == ' ') --end;
    while (begin < end && row[begin].glyph == ' ') ++begin;
  }
  int base = -1;
  for (size_t i = begin; i < end; ++i) {
    if (row[i].glyph == ' ') continue;
    if (base < 0 || row[i].color == kSlotColor) base = row[i].color;
    if (base == kSlotColor) break;
  }
  if (base < 0) base = kSlotColor;
  std::string text;
  int open = base;
  for (size_t i = begin; i < end; ++i) {
    const ChartCell& cell = row[i];
    if (cell.glyph != ' ' && cell.color != open) {
      if (open != base) text += std::string(spanOf(open)).back();
      open = cell.color;
      if (open != base) text += spanOf(open);
    }
    text += cell.glyph;
  }
  if (open != base) text += std::string(spanOf(open)).back();
  return {kHatchColumn + static_cast<int>(begin), text, base};
}

void put(ChartRow& row, int column, const std::string& text, int color) {
  for (char c : text) {
    if (column >= 0 && column < kHatchWidth) row[static_cast<size_t>(column)] = {c, color};
    ++column;
  }
}

std::string withThousands(uint64_t whole) {
  std::string digits = std::to_string(whole);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), 1, ',');
  return digits;
}

// A figure shortened to `level`: 0 as the play shows it, 1 in whole units, then 2, 1 and 0
// decimals of thousands, millions, billions or trillions.
std::string shortFigure(long double value, bool money, int level, Money exact) {
  if (money && level == 0) return text::trimLeadingBlanks(pictureText(exact));
  const std::string sign = value < 0 ? "-" : "";
  const std::string unit = money ? "$" : "";
  const long double size = std::fabs(value);
  const int decimals = (money ? 4 : 3) - level;
  if (decimals > 2 || size < 1000.0L)
    return sign + unit + withThousands(static_cast<uint64_t>(std::llround(size)));
  static constexpr std::array<char, 4> kSuffixes{'K', 'M', 'B', 'T'};
  size_t k = 0;
  long double scaled = size / 1000.0L;
  char digits[64];
  for (;;) {
    std::snprintf(digits, sizeof digits, "%.*Lf", decimals, scaled);
    if (std::strtold(digits, nullptr) < 1000.0L || k + 1 == kSuffixes.size()) break;
    scaled /= 1000.0L;
    ++k;
  }
  return sign + unit + digits + kSuffixes[k];
}

}  // namespace

double daysToCome(float daysLeft) {
  if (daysLeft <= 0) return 0;
  if (std::isnan(daysLeft) || daysLeft - 1.0f == daysLeft)
    return std::numeric_limits<double>::infinity();
  return std::ceil(static_cast<double>(daysLeft));
}

ChartLayout layOutChart(const PlayHistory& history, double toCome) {
  ChartLayout layout;
  const double total = static_cast<double>(history.daysPlayed) + toCome;
  if (total <= kChartSlots) {
    layout.slots = static_cast<int>(total);
  } else {
    layout.slots = kChartSlots;
    const double latestFirst = total - kChartSlots + 1;
    const int64_t first = std::max<int64_t>(1, history.daysPlayed - (kChartSlots - kDaysAhead) + 1);
    layout.firstDay =
        static_cast<double>(first) > latestFirst ? static_cast<int64_t>(latestFirst) : first;
  }
  layout.slotWidth = std::clamp(kChartSlots / std::max(layout.slots, 1), 1, kWidestSlot);
  layout.barWidth = layout.slotWidth > 1 ? layout.slotWidth - 1 : 1;
  layout.leftColumn = (kHatchWidth - layout.slots * layout.slotWidth + 1) / 2;

  const int64_t shown =
      std::clamp<int64_t>(history.daysPlayed - layout.firstDay + 1, 0, layout.slots);
  std::vector<int64_t> profits;
  const auto& recent = history.recentProfits;
  for (int64_t day = layout.firstDay; day < layout.firstDay + shown; ++day) {
    const int64_t back = history.daysPlayed - day;  // 0 for the latest day
    profits.push_back(back < static_cast<int64_t>(recent.size())
                          ? recent[recent.size() - 1 - static_cast<size_t>(back)].count()
                          : 0);
  }
  long double up = 0, down = 0;
  for (int64_t p : profits) {
    up = std::max(up, static_cast<long double>(p));
    down = std::max(down, -static_cast<long double>(p));
  }
  if (down == 0) {
    layout.rowsAbove = kChartBarRows;
  } else if (up == 0) {
    layout.rowsAbove = 0;
  } else {
    layout.rowsAbove = static_cast<int>(std::clamp<long long>(
        std::llround(kChartBarRows * up / (up + down)), 1, kChartBarRows - 1));
  }
  const int stepsUp = 2 * layout.rowsAbove;
  const int stepsDown = 2 * (kChartBarRows - layout.rowsAbove);
  // One scale for both sides, so that a loss and a profit of the same size look the same.
  long double perCount = std::numeric_limits<long double>::infinity();
  if (up > 0) perCount = std::min(perCount, stepsUp / up);
  if (down > 0) perCount = std::min(perCount, stepsDown / down);
  for (int64_t p : profits) {
    if (p == 0) {
      layout.heights.push_back(0);
      continue;
    }
    const int side = p > 0 ? stepsUp : stepsDown;
    // Any profit or loss shows, however small beside the largest.
    const long long steps = std::clamp<long long>(
        std::llround(std::fabs(static_cast<long double>(p)) * perCount), 1, side);
    layout.heights.push_back(static_cast<int>(p > 0 ? steps : -steps));
  }
  return layout;
}

ChartText chartFigures(const PlayHistory& history, Money cash) {
  struct Figure {
    const char* label;
    long double value;
    bool money;
    Money exact;
    int level = 0;
    std::string text;
  };
  std::array<Figure, 3> figures{{
      {"Best", history.bestProfit.toNumber(), true, history.bestProfit, 0, {}},
      {"Cups", static_cast<long double>(history.cupsSold), false, Money(), 0, {}},
      {"Cash", cash.toNumber(), true, cash, 0, {}},
  }};
  auto width = [&] {
    size_t used = 0;
    for (Figure& f : figures) {
      f.text = shortFigure(f.value, f.money, f.level, f.exact);
      used += std::string(f.label).size() + 1 + f.text.size();
    }
    return used + figures.size() - 1;
  };
  // The longest figure gives way first, one step at a time, until the line fits.
  for (size_t used = width(); used > static_cast<size_t>(kHatchWidth); used = width()) {
    Figure* longest = nullptr;
    for (Figure& f : figures) {
      const int last = f.money ? 4 : 3;
      if (f.level < last && (longest == nullptr || f.text.size() > longest->text.size()))
        longest = &f;
    }
    if (longest == nullptr) break;
    ++longest->level;
  }
  const size_t used = width();
  const size_t spare = used < static_cast<size_t>(kHatchWidth) ? kHatchWidth - used : 0;
  ChartRow line;
  int column = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) column += static_cast<int>(1 + spare / 2 + (i == 1 ? spare % 2 : 0));
    put(line, column, figures[i].label, kLineColor);
    column += static_cast<int>(std::string(figures[i].label).size()) + 1;
    put(line, column, figures[i].text, kValueColor);
    column += static_cast<int>(figures[i].text.size());
  }
  return encode(line, false);
}

std::vector<ChartText> chartRows(const PlayState& state, bool trimmed) {
  const PlayHistory& history = state.history;
  const double toCome = daysToCome(state.daysLeft);
  const ChartLayout layout = layOutChart(history, toCome);
  std::vector<ChartRow> rows(kHatchLastRow - kHatchFirstRow + 1);

  ChartRow& title = rows[kTitleRow - kHatchFirstRow];
  put(title, 0, "PROFIT", kProfitColor);
  put(title, 7, "&", kLineColor);
  put(title, 9, "LOSS", kLossColor);
  std::string day = "DAY " + std::to_string(history.daysPlayed);
  const double total = static_cast<double>(history.daysPlayed) + toCome;
  const std::string of = " OF " + text::trimBlanks(numberText(static_cast<float>(total)));
  if (std::isfinite(total) && day.size() + of.size() <= static_cast<size_t>(kHatchWidth - 14))
    day += of;
  put(title, kHatchWidth - static_cast<int>(day.size()), day, kTitleColor);

  const int baseRow = kPlotFirstRow + layout.rowsAbove - kHatchFirstRow;
  for (int slot = 0; slot < layout.slots; ++slot) {
    const int column = layout.leftColumn + slot * layout.slotWidth;
    const bool played = slot < static_cast<int>(layout.heights.size());
    if (!played) {
      put(rows[baseRow], column, std::string(layout.barWidth, kSlotDot), kSlotColor);
      continue;
    }
    put(rows[baseRow], column, std::string(layout.slotWidth, kBaseLine), kLineColor);
    const int height = layout.heights[static_cast<size_t>(slot)];
    const int steps = std::abs(height);
    for (int r = 0; 2 * r < steps; ++r) {
      // Half a row at the bar's end: the half nearest the base line is filled.
      const char glyph = 2 * r + 1 == steps ? (height > 0 ? kLowerHalf : kUpperHalf) : kFullBlock;
      const int row = height > 0 ? baseRow - 1 - r : baseRow + 1 + r;
      put(rows[row], column, std::string(layout.barWidth, glyph),
          height > 0 ? kProfitColor : kLossColor);
    }
  }

  std::vector<ChartText> texts;
  for (const ChartRow& row : rows) texts.push_back(encode(row, trimmed));
  texts[kFiguresRow - kHatchFirstRow] = chartFigures(history, state.cash);
  return texts;
}

void showPlayChart(output::Kit& kit, const PlayState& state, bool overArt) {
  // Without ANSI colour there is no half-block picture to be had.
  if (kit.ds.ansiTerminal != -1 || kit.ds.ansiColor == 0) return;
  if (state.history.daysPlayed == 0) return;
  const std::vector<ChartText> rows = chartRows(state, !overArt);
  for (int row = kHatchFirstRow; row <= kHatchLastRow; ++row) {
    const ChartText& placed = rows[static_cast<size_t>(row - kHatchFirstRow)];
    if (placed.text.empty()) continue;
    // The chart is the door's own drawing, its colours written as spans.
    output::showText(kit, output::Markup(placed.text),
                     {.fgColor = placed.fgColor, .row = row, .column = placed.column});
  }
}

}  // namespace game
