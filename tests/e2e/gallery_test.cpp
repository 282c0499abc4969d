// Whole plays driven through every screen a caller meets, each state kept as a picture, and
// every step of a day checked to change nothing outside the windows its screens own. With
// SPRIZZLE_PICTURES naming a folder the pictures are kept there (scripts/render-screens);
// otherwise they are written to the scratch door directory and go with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/hatch.h"
#include "e2e/support/picture.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Walks whole visits through the door and keeps a picture of each state it reaches. Before a step
// of a day the test copies the caller's cells with grid(), and after it changedOutside() compares
// them with the live screen, skipping the rectangles that step may touch. The Gallery fixture
// prepares the door directory and remembers the names of kept pictures; that set also steers the
// long test, which goes on until its wanted states are met or its visits run out. Two shorter
// tests cover sysop chat and the endings that close a visit early.
struct Rect {
  int firstRow, firstColumn, lastRow, lastColumn;
  bool holds(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

// The windows the day's screens own and the fields the play writes.
constexpr Rect kRightWindow{5, 39, 10, 74};
// The three left windows share columns 4 to 37 and overlap in rows: kLeftFull takes in both
// smaller ones and reaches down to row 20. A step is given the smallest window that fits it, so a
// stray write below that window still shows up.
constexpr Rect kLeftSmall{5, 4, 10, 37};
constexpr Rect kLeftPrice{11, 4, 16, 37};
constexpr Rect kLeftFull{5, 4, 20, 37};
constexpr Rect kCommandField{20, 64, 20, 68};
constexpr Rect kPromptRow{23, 1, 23, 80};
constexpr Rect kDaysField{12, 50, 12, 53};
constexpr Rect kCashField{13, 45, 13, 68};
constexpr Rect kCostField{15, 60, 15, 66};

using Grid = std::vector<Cell>;

// Rows 1..23 of the caller's screen, cell by cell.
Grid grid(const Screen& screen) {
  // Row by row, 80 cells each, 1840 in all. changedOutside() computes its index from this order,
  // so both loops must change together.
  Grid cells;
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column) cells.push_back(screen.cell(row, column));
  return cells;
}

// The cells of the caller's text area that changed outside `allowed`.
std::string changedOutside(const Grid& before, const Screen& after,
                           const std::vector<Rect>& allowed) {
  // Collects the changed places as text, for instance " 12,50 12,51", so a failed check names the
  // cells. Empty means nothing changed outside the windows.
  std::string changed;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool mayChange = false;
      for (const Rect& r : allowed) mayChange = mayChange || r.holds(row, column);
      if (mayChange) continue;
      const Cell now = after.cell(row, column);
      // Rows and columns count from 1, the grid from 0: row 2, column 1 is index 80.
      const Cell& was = before.at(static_cast<size_t>((row - 1) * 80 + column - 1));
      // Colour and blink count as well as the character, so repainting the same text in another
      // colour is a change.
      if (now.text != was.text || now.fg != was.fg || now.bg != was.bg || now.blink != was.blink)
        changed += " " + std::to_string(row) + "," + std::to_string(column);
    }
  }
  return changed;
}

class Gallery : public ::testing::Test {
 protected:
  Gallery() {
    const char* kept = std::getenv("SPRIZZLE_PICTURES");
    // An unset variable and an empty one are treated alike: the pictures then go into the door
    // directory.
    folder_ = kept != nullptr && *kept != '\0' ? fs::path(kept) : fs::path(dir.pathOf("pictures"));
    fs::create_directories(folder_);
    dir.writeGameFiles("07-04-1994", 7);
    dir.writeDoorSys(DoorSys::typical());
    // The same record in two files, as a plain number and as formatted money. The high-score step
    // below waits for "$1,234.50".
    dir.write("spzhigh.dat", spzHighDat("BIG AL", "1234.5", "06-12-1994"));
    dir.write("spzhighc.dat", spzHighcDat("BIG AL", "$1,234.50", "06-12-1994"));
  }

  void keep(const Screen& screen, const std::string& name) {
    const fs::path path = folder_ / (name + ".png");
    writePicture(screen, path.string());
    // A picture of 100 bytes or less counts as a failed write. The check does not stop the test,
    // and the name is noted either way.
    EXPECT_GT(fs::file_size(path), 100u) << path;
    kept_.insert(name);
  }
  // The first time a state is met it is kept.
  void keepOnce(const Screen& screen, const std::string& name) {
    if (!kept_.count(name)) keep(screen, name);
  }
  bool kept(const std::string& name) const { return kept_.count(name) != 0; }

  DoorDir dir;
  fs::path folder_;
  std::set<std::string> kept_;
};

// What one step of a day may change, checked from the caller's screen before and after it.
#define EXPECT_ONLY_CHANGED(before, screen, ...)                                           \
  EXPECT_EQ(changedOutside(before, screen, {__VA_ARGS__}), "") << "cells changed outside " \
                                                                  "the step's windows\n"   \
                                                               << (screen).dump()

TEST_F(Gallery, wholePlaysThroughEveryScreenAndState) {
  SysopCfg config;
  config.daysPerPlay = "20";
  config.playsPerDay = "6";
  dir.writeSysopCfg(config);
  dir.write(
      "SPRZL33.BUL",
      "SPRZL33.BLT\r\n 412 ,Ada Lovelace\r\n 96 ,Grace Hopper\r\n 12 ,Tim Berners\r\n" + [] {
        std::string rest;
        for (int i = 0; i < 7; ++i) rest += "0,NO NAME\r\n";
        return rest;
      }());
  const std::vector<std::string> wanted = {
      "forecast-dry", "forecast-rain",  "forecast-hot",     "weather-sunny",
      "weather-rain", "results-profit", "results-loss",     "news-sugar",
      "news-cups",    "news-lemons",    "prompt-after-day", "prompt-after-news"};
  auto allKept = [&] {
    for (const auto& name : wanted)
      if (!kept(name)) return false;
    return true;
  };

  for (int visitNumber = 1; visitNumber <= 6 && !(visitNumber > 1 && allKept()); ++visitNumber) {
    DoorRun run(dir.path());
    Screen& screen = run.caller();
    Seat caller = run.callerSeat();
    ASSERT_TRUE(visit::untilPlayStarts(caller));
    if (visitNumber == 1) keep(screen, "01-title");
    caller.type("\r");
    ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
    ASSERT_TRUE(run.waitForTextOnRow(screen, 4, "You may play SPRIZZLE 6 times today!"));
    if (visitNumber == 1) keep(screen, "02-welcome");
    caller.type("\r");
    ASSERT_TRUE(play::waitForCommandPrompt(run));
    if (visitNumber == 1) {
      keep(screen, "03-status");
      ASSERT_TRUE(run.waitForTextAt(run.console(), 20, 64, ">"));
      keep(run.console(), "03-status-local");
      caller.type("H");
      ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
      keep(screen, "04-help");
      caller.type("\r");
      ASSERT_TRUE(play::waitForCommandPrompt(run));
      caller.type("V");
      ASSERT_TRUE(run.waitForTextAt(screen, 14, 30, "$1,234.50"));
      ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
      keep(screen, "05-high-score");
      caller.type("\r");
      ASSERT_TRUE(play::waitForCommandPrompt(run));
    }

    bool playGoesOn = true;
    hatch::Played played;
    for (int day = 1; playGoesOn; ++day) {
      auto before = grid(screen);
      play::Forecast forecast;
      std::string maxCups;
      ASSERT_TRUE(play::startDay(run, forecast, maxCups));
      EXPECT_ONLY_CHANGED(before, screen, kRightWindow, kLeftSmall, kCommandField);
      keepOnce(screen, forecast.rainChance == 0 ? "forecast-dry" : "forecast-rain");
      if (forecast.temperature >= 100) keepOnce(screen, "forecast-hot");

      // A loss once, on one cup nobody buys; otherwise half the cups the cash pays for, at ten
      // cents, so a rained-out day cannot bust the stand.
      const bool loss = !kept("results-loss") && day == 2;
      const int affordable = std::atoi(maxCups.c_str());
      const std::string cups = loss ? "1" : std::to_string(std::min(affordable / 2, 400));
      before = grid(screen);
      ASSERT_TRUE(play::answerCups(run, cups));
      EXPECT_ONLY_CHANGED(before, screen, kLeftPrice, Rect{9, 31, 9, 37});
      if (visitNumber == 1 && day == 1) keep(screen, "06-price-question");

      before = grid(screen);
      play::Results results;
      ASSERT_TRUE(play::answerPrice(run, loss ? ".60" : ".10", results));
      EXPECT_ONLY_CHANGED(before, screen, kRightWindow, kLeftFull, Rect{15, 21, 15, 28},
                          kPromptRow);
      played.profits.push_back(results.profit);
      played.cupsSold += results.cupsSold;
      played.cash += results.profit;
      const bool rained = screen.rowText(8).find("RAINED OUT") != std::string::npos;
      keepOnce(screen, rained ? "weather-rain" : "weather-sunny");
      if (!rained) keepOnce(screen, results.profit < 0 ? "results-loss" : "results-profit");

      before = grid(screen);
      caller.type("\r");
      auto over = [&] {
        return play::atCommandPrompt(screen) ||
               screen.rowText(1).find("Checking ALLTIME") != std::string::npos;
      };
      auto news = [&] { return screen.rowText(9).find("Cost per cup +") != std::string::npos; };
      ASSERT_TRUE(run.waitUntil([&] { return over() || news(); }, stepDeadline())) << screen.dump();
      if (news()) {
        ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
        EXPECT_ONLY_CHANGED(before, screen, kLeftFull, kPromptRow, kDaysField, kCashField,
                            kCostField);
        const char* name = news() && screen.rowText(9).find("+2 cents") != std::string::npos
                               ? "news-cups"
                           : screen.contains("SUGAR") ? "news-sugar"
                                                      : "news-lemons";
        keepOnce(screen, name);
        before = grid(screen);
        caller.type("\r");
        ASSERT_TRUE(run.waitUntil(over, stepDeadline())) << screen.dump();
        if (play::atCommandPrompt(screen)) {
          // The news leaves the small window; the play so far is drawn in the whole hatch.
          EXPECT_ONLY_CHANGED(before, screen, kLeftFull, kPromptRow, kDaysField, kCashField,
                              kCostField, kCommandField);
          EXPECT_TRUE(hatch::showsPlaySoFar(screen, played, 20));
          keepOnce(screen, "prompt-after-news");
        }
      } else if (play::atCommandPrompt(screen)) {
        EXPECT_ONLY_CHANGED(before, screen, kLeftFull, kPromptRow, kDaysField, kCashField,
                            kCostField, kCommandField);
        EXPECT_TRUE(hatch::showsPlaySoFar(screen, played, 20));
        keepOnce(screen, "prompt-after-day");
      }
      playGoesOn = play::atCommandPrompt(screen) && !allKept();
    }

    if (play::atCommandPrompt(screen)) caller.type("Q");
    ASSERT_TRUE(run.waitForTextOnRow(screen, 15, visit::kTopTenQuestion));
    if (visitNumber == 1) {
      keep(screen, "07-end-of-play");
      caller.type("Y");
      ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
      keep(screen, "08-top-ten");
      caller.type("\r");
    } else {
      caller.type("N");
    }
    ASSERT_TRUE(run.waitForText(screen, visit::kThankYou));
    ASSERT_TRUE(run.expectExit(0));
    if (visitNumber == 1) keep(screen, "09-farewell");
  }
  for (const auto& name : wanted) EXPECT_TRUE(kept(name)) << name << " never came";
}

TEST_F(Gallery, chatAndTheLocalViewAtTheCommandPrompt) {
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.typeLocal(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at "));
  caller.type("Hello, is anybody there?\r");
  // Each side's line is awaited on the other side's screen, which shows that the text crossed over
  // before the pictures are taken.
  ASSERT_TRUE(run.waitForTextAt(run.console(), 3, 1, "Hello"));
  run.typeLocal("Yes! How is business at the stand today?\r");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 4, 1, "Yes!"));
  keep(run.caller(), "10-chat");
  keep(run.console(), "10-chat-local");
  run.typeLocal(console::kEsc);
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  run.typeLocal(console::kHome);
  ASSERT_TRUE(run.waitForTextOnRow(run.console(), 25, "F10=Chat"));
  keep(run.console(), "11-status-local-keys");
  // The door must end with status 0 on this local key alone, with no answer from the caller.
  run.typeLocal(console::kF8);
  ASSERT_TRUE(run.expectExit(0));
}

// The hatch after the days of a play: where the caller looks at it, the picture kept.
enum class Look { kAtPrompt, kBeforeBust, kBeforeEndOfPlay };

struct HatchCase {
  const char* name;
  const char* daysPerPlay;
  long days;  // the play's length as the picture names it; 0 for one without a last day
  int daysPlayed;
  Look look;
};

void PrintTo(const HatchCase& c, std::ostream* out) { *out << c.name; }

class GalleryHatch : public Gallery, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(GalleryHatch, showsThePlaySoFar) {
  const HatchCase& c = GetParam();
  SysopCfg config;
  config.daysPerPlay = c.daysPerPlay;
  dir.writeSysopCfg(config);
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));

  hatch::Played played;
  Cents cost = 2;
  for (int d = 1; d <= c.daysPlayed; ++d) {
    SCOPED_TRACE("day " + std::to_string(d));
    const Grid before = grid(screen);
    play::DayPlayed day;
    ASSERT_TRUE(play::startDay(run, day.forecast, day.maxCups));
    // The busting day all the cash pays for at 60 cents; of every five days one cup nobody
    // buys, one with no cups, and three with half the cups the cash pays for at ten cents, or
    // a tenth at 25 cents once a cup costs too much for that. Cash for fewer than eight cups
    // buys none, so that no rain and no cost rise can bust the stand.
    const int affordable = std::atoi(day.maxCups.c_str());
    const bool bust = c.look == Look::kBeforeBust && d == c.daysPlayed;
    const bool dear = cost >= 8;
    std::string cups = std::to_string(std::min(dear ? affordable / 10 : affordable / 2, 400));
    std::string price = dear ? ".25" : ".10";
    if (bust) {
      cups = day.maxCups;
      price = ".60";
    } else if (d % 5 == 4 || affordable < 8) {
      cups = "0";
    } else if (d % 5 == 2) {
      cups = "1";
      price = ".60";
    }
    ASSERT_TRUE(play::answerCups(run, cups));
    ASSERT_TRUE(play::answerPrice(run, price, day.results));
    ASSERT_TRUE(play::finishDay(run, day));
    cost += day.costRise;
    played.profits.push_back(day.results.profit);
    played.cupsSold += day.results.cupsSold;
    played.cash += day.results.profit;
    if (d < c.daysPlayed) {
      ASSERT_EQ(day.after, play::AfterDay::kPrompt);
      continue;
    }
    const bool atPrompt = c.look == Look::kAtPrompt;
    ASSERT_EQ(day.after, atPrompt                      ? play::AfterDay::kPrompt
                         : c.look == Look::kBeforeBust ? play::AfterDay::kBusted
                                                       : play::AfterDay::kEndOfPlay);
    if (atPrompt) {
      // The picture stays inside the hatch: nothing else changed but the day's own fields.
      EXPECT_ONLY_CHANGED(before, screen, kLeftFull, kRightWindow, kPromptRow, kDaysField,
                          kCashField, kCostField, kCommandField);
      EXPECT_TRUE(hatch::showsPlaySoFar(screen, played, c.days));
      keep(screen, c.name);
      // R redraws the status screen with the picture over the stand's art, none of which is
      // left: the hatch reads as it did over the blanked window.
      const Grid afterDay = grid(screen);
      caller.type("R");
      ASSERT_TRUE(run.waitUntil(
          [&] {
            return screen.log().find("\x1b[2J", day.resultsEnterAt) != std::string::npos &&
                   play::atCommandPrompt(screen);
          },
          stepDeadline()));
      EXPECT_TRUE(hatch::showsPlaySoFar(screen, played, c.days));
      for (int row = kLeftFull.firstRow; row <= kLeftFull.lastRow; ++row)
        for (int column = kLeftFull.firstColumn; column <= kLeftFull.lastColumn; ++column) {
          const Cell now = screen.cell(row, column);
          const Cell& was = afterDay.at(static_cast<size_t>((row - 1) * 80 + column - 1));
          // A blank shows no foreground.
          EXPECT_TRUE(now.text == was.text && now.bg == was.bg &&
                      (now.fg == was.fg || now.text == " "))
              << row << "," << column << " \"" << now.text << "\" was \"" << was.text << "\"";
        }
      keep(screen, std::string(c.name) + "-redrawn");
    } else {
      // The play is over: the hatch as it stood before the screen was cleared.
      Screen last(Encoding::kCp437);
      last.feed(play::bytesUntilClearAfter(screen, day.resultsEnterAt));
      EXPECT_TRUE(hatch::showsPlaySoFar(last, played, c.days));
      keep(last, c.name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    , GalleryHatch,
    ::testing::Values(HatchCase{"hatch-after-day-1", "20", 20, 1, Look::kAtPrompt},
                      HatchCase{"hatch-after-loss", "20", 20, 2, Look::kAtPrompt},
                      HatchCase{"hatch-bust", "20", 20, 1, Look::kBeforeBust},
                      HatchCase{"hatch-one-day", "1", 1, 1, Look::kBeforeEndOfPlay},
                      HatchCase{"hatch-twenty-days", "20", 20, 19, Look::kAtPrompt},
                      // The largest count sysop.cfg can hold: the play has no last day.
                      HatchCase{"hatch-longest-play", "3.4028235e38", 0, 40, Look::kAtPrompt}),
    [](const ::testing::TestParamInfo<HatchCase>& info) {
      std::string name = info.param.name;
      name.erase(0, 6);
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

struct Ending {
  const char* name;
  const char* text;  // row 1
  // Contents for players.dat; when empty, the file made by the fixture stays.
  std::string players;
  const char* cups;  // a day played at 60 cents first, when set
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class GalleryEndings : public Gallery, public ::testing::WithParamInterface<Ending> {};

TEST_P(GalleryEndings, framedWithTheFarewell) {
  const Ending& ending = GetParam();
  if (!ending.players.empty()) dir.write("players.dat", ending.players);
  DoorRun run(dir.path());
  Screen& screen = run.caller();
  // Only the busted case plays. The other endings come from players.dat and appear before any
  // command prompt, so waiting for the status screen would fail.
  if (ending.cups != nullptr) {
    ASSERT_TRUE(visit::toStatusScreen(run.callerSeat()));
    play::DayPlayed day;
    ASSERT_TRUE(play::playDay(run, ending.cups, ".60", day));
  }
  ASSERT_TRUE(run.waitForTextOnRow(screen, 1, ending.text));
  ASSERT_TRUE(run.waitForText(screen, visit::kThankYou, Deadline(30s)));
  ASSERT_TRUE(run.expectExit(0));
  keep(screen, ending.name);
}

INSTANTIATE_TEST_SUITE_P(
    , GalleryEndings,
    ::testing::Values(
        Ending{"12-busted", "You're BUSTED! Try again later.....", "", "50"},
        Ending{"13-out-of-plays", "Sorry, you are out of plays for today! Try again tommorrow.",
               playersDat({{"JOHN DOE", "07-04-1994", 0}, {"JOHN SMITH", "07-04-1994", 3}}),
               nullptr},
        Ending{"14-round-full", "This round is full! Try again at the first of the month!",
               [] {
                 // The 400 entries fill the round, and none of them is the caller's.
                 std::vector<PlayerLine> many(400, PlayerLine{"SOMEONE", "07-04-1994", 1});
                 return playersDat(many);
               }(),
               nullptr}),
    [](const ::testing::TestParamInfo<Ending>& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores: "13-out-of-plays" loses its
      // number and becomes "out_of_plays".
      name.erase(0, 3);
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

}  // namespace
}  // namespace e2e
