#include "game/high_scores.h"

#include <limits>

#include "bulletins/top_ten.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/prompts.h"
#include "game/game_file_error.h"
#include "game/item_reader.h"
#include "game/visit_files.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace game {

namespace {

// The names the bulletins are copied from, whatever the list's first line says.
constexpr const char* kAnsiBulletinCopy = "sprzl33g.blt";
constexpr const char* kEndOfPlayScreen = "spz15.dat";
constexpr const char* kClosedScreen = "spz16.dat";
// Drawn over the top-ten bulletin: a frame for its lines and its empty lower half.
constexpr const char* kTopTenFrame = "spz9.dat";
constexpr const char* kPlainBulletinCopy = "sprzl33.blt";

// A straight file copy: the target from sysop.cfg is only ever a path, never a command. A
// failed copy is not reported, and an empty target means no copy.
void copyBulletin(platform::FileSystem& files, const std::string& from, const std::string& target) {
  const std::string to = text::trimBlanks(target);
  if (to.empty()) return;
  try {
    files.copyFile(from, to);
  } catch (const platform::IoError&) {
  }
}

// The two files differ only in the form of the amount.
std::string scoreFileText(const HighScore& score, const std::string& amountText) {
  return recordLine({quotedItem(storedPlayerName(score.holderName))}) + recordLine({amountText}) +
         recordLine({quotedItem(score.setDate)});
}

}  // namespace

void recordFinishedPlay(output::Kit& kit, const SysopConfig& config, Money cash,
                        Money allTimeHighAmount) {
  output::clearScreen(kit, 0);
  door::showFile(kit, kEndOfPlayScreen);
  output::showText(kit, "-- Checking ALLTIME HIGH SCORE --",
                   {.row = 1, .column = 1, .centered = true});
  bool allTimeHigh = false;
  {
    // Nothing goes to the caller while the lock is held: a caller who stops reading must not
    // stall the other nodes.
    platform::DirectoryLock lock = lockGameDirectory(kit.sys.files);
    // The amount read at the start of the play may be stale: another node may have set a
    // higher one since.
    allTimeHigh = cash > allTimeHighAmount && cash > readHighScore(kit.sys.files).amount;
    const HighScore score{kit.ds.userName, cash, platform::dateText(kit.sys.clock.now())};
    // What can fail is made first, the records last: a bulletin or a display copy that cannot
    // be written leaves the list and the high score as they were.
    const bulletins::TopTenUpdate update = bulletins::enterTopTenScore(kit, topTenScore(cash));
    bulletins::writeBulletinFiles(kit, update);
    copyBulletin(kit.sys.files, kAnsiBulletinCopy, config.colorBulletinTarget);
    copyBulletin(kit.sys.files, kPlainBulletinCopy, config.plainBulletinTarget);
    if (allTimeHigh)
      writeGameFile(kit.sys.files, kHighScoreDisplayFile, highScoreDisplayText(score));
    bulletins::writeTopTenList(kit, update);
    if (allTimeHigh) writeGameFile(kit.sys.files, kHighScoreFile, highScoreText(score));
  }
  if (allTimeHigh)
    output::showText(kit, "-- You have the ALLTIME HIGH SCORE!! --",
                     {.blink = true, .bell = true, .row = 2, .column = 1, .centered = true});
  output::showText(kit, "-- Checking TOP TEN Scores --", {.row = 3, .column = 1, .centered = true});
  output::showText(kit, "-- Writing Bulletins --", {.row = 5, .column = 1, .centered = true});
}

std::string highScoreText(const HighScore& score) {
  return scoreFileText(score, plainMoneyText(score.amount));
}

std::string highScoreDisplayText(const HighScore& score) {
  return scoreFileText(score, pictureText(score.amount));
}

HighScore parseHighScore(std::string_view text) {
  ItemReader reader(text);
  std::string name = required(reader.item(), kHighScoreFile, "the holder's name");
  std::string amount = required(reader.item(), kHighScoreFile, "the amount");
  std::string date = required(reader.item(), kHighScoreFile, "the date");
  return {name, Money::fromText(amount), date};
}

HighScoreDisplay parseHighScoreDisplay(std::string_view text) {
  ItemReader reader(text);
  std::string name = required(reader.item(), kHighScoreDisplayFile, "the holder's name");
  std::string amount = required(reader.line(), kHighScoreDisplayFile, "the amount line");
  std::string date = required(reader.item(), kHighScoreDisplayFile, "the date");
  return {name, amount, date};
}

HighScore readHighScore(platform::FileSystem& files) {
  return parseHighScore(readGameFile(files, kHighScoreFile));
}

HighScoreDisplay readHighScoreDisplay(platform::FileSystem& files) {
  return parseHighScoreDisplay(readGameFile(files, kHighScoreDisplayFile));
}

void writeHighScore(platform::FileSystem& files, const HighScore& score) {
  writeGameFile(files, kHighScoreFile, highScoreText(score));
  writeGameFile(files, kHighScoreDisplayFile, highScoreDisplayText(score));
}

int32_t topTenScore(Money cash) {
  const int64_t whole = cash.count() / 10000;  // toward zero: the fraction is dropped
  if (whole > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (whole < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

void finishPlay(output::Kit& kit, const SysopConfig& config, Money cash, Money allTimeHighAmount) {
  try {
    recordFinishedPlay(kit, config, cash, allTimeHighAmount);
  } catch (const DirectoryBusy&) {
    turnAwayBusy(kit, "the score of " + kit.ds.userName + "'s play was not recorded");
  }
  // The score to the cent, in view before the screen clears: the top ten shows whole dollars.
  output::showText(kit, text::trimLeadingBlanks(pictureText(cash)),
                   {.fgColor = output::kYellow, .row = 11, .column = 1, .centered = true});
  output::showText(kit, output::Markup("Would you like to view the %^TOP TEN^ (Y/N)"),
                   {.row = 15, .column = 1, .centered = true});
  if (text::upperCase(door::getInput(kit, 1, 180, 15, 0).text) == "Y") {
    output::clearScreen(kit, 0);
    door::showFile(kit, kAnsiBulletinCopy);
    door::showFile(kit, kTopTenFrame);
    door::pressEnter(kit);
  }
  output::clearScreen(kit, 0);
  showClosedStand(kit);
  door::exitDoor(kit, "Y");
}

void showClosedStand(output::Kit& kit) {
  door::showFile(kit, kClosedScreen);
  // The farewell and the refusals go on from the top row, as on a cleared screen.
  output::showText(kit, "", {.row = 1, .column = 1});
}

void viewHighScore(output::Kit& kit) {
  output::clearScreen(kit, 0);
  const HighScoreDisplay shown = readHighScoreDisplay(kit.sys.files);
  door::showFile(kit, "SPZ17.dat");
  // The holder is another caller: no control character of that name reaches this terminal.
  output::showText(kit, bulletins::withoutControlCharacters(shown.holderName),
                   {.row = 11, .column = 30});
  output::showText(kit, text::trimLeadingBlanks(shown.amountLine), {.row = 14, .column = 30});
  output::showText(kit, shown.setDate, {.row = 17, .column = 30});
  door::pressEnter(kit);
}

}  // namespace game
