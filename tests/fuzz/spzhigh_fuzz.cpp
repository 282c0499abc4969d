// spzhigh.dat from any text: read or refused as a game-file error; the amount's plain form
// keeps its rules, and the file the game writes reads back as the same high score. The input
// also gives a high score of its own for the writer.

#include <cstring>

#include "fuzz_support.h"
#include "game/game_file_error.h"
#include "game/game_files.h"
#include "game/high_scores.h"
#include "game/money.h"

namespace {

// No blank, no thousands separators, at most four decimals without trailing zeros, no zero
// before the point.
void checkPlainForm(game::Money amount) {
  const std::string text = game::plainMoneyText(amount);
  fuzz::require(!text.empty(), "the plain form is never empty");
  fuzz::require(text.find_first_of(" ,") == std::string::npos,
                "the plain form has no blank or comma");
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    const std::string fraction = text.substr(point + 1);
    fuzz::require(!fraction.empty() && fraction.size() <= 4 && fraction.back() != '0',
                  "at most four decimals, no trailing zero", text);
    const std::string whole = text.substr(0, point);
    fuzz::require(whole != "0" && whole != "-0", "no zero before the point", text);
  }
  fuzz::require(text != "-0", "zero has no sign");
}

// The amount is read back as a number in extended precision times 10000, rounded once; above
// 2^62 counts (some 461 trillion dollars) that can miss the count by one.
constexpr int64_t kExactCounts = int64_t{1} << 62;

void requireReadsBack(const game::HighScore& score, std::string_view rule) {
  const game::HighScore back = game::parseHighScore(game::highScoreText(score));
  fuzz::require(back.holderName == game::storedPlayerName(score.holderName), rule, "the name");
  const int64_t count = score.amount.count();
  if (count < kExactCounts && count > -kExactCounts)
    fuzz::require(
        back.amount == score.amount, rule,
        game::plainMoneyText(score.amount) + " came back as " + game::plainMoneyText(back.amount));
  if (score.setDate.find('"') == std::string::npos)
    fuzz::require(back.setDate == score.setDate, rule, "the date");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  try {
    const game::HighScore score = game::parseHighScore(text);
    checkPlainForm(score.amount);
    requireReadsBack(score, "spzhigh.dat reads back as it was written");
  } catch (const game::GameFileError& e) {
    fuzz::require(e.file() == game::kHighScoreFile, "the error names spzhigh.dat");
  }

  // The first eight bytes as a count of 1/10000, the rest as the holder's name.
  if (size >= 8) {
    int64_t count = 0;
    std::memcpy(&count, data, sizeof count);
    const game::HighScore score{text.substr(8), game::Money::fromCount(count), "07-04-1994"};
    checkPlainForm(score.amount);
    requireReadsBack(score, "any high score the game records reads back");
  }
  return 0;
}
