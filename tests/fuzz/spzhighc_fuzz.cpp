// spzhighc.dat from any text: read or refused as a game-file error; a display line read back
// is the line written, and the file the game writes holds the 24-character money picture.

#include <cstring>

#include "fuzz_support.h"
#include "game/game_file_error.h"
#include "game/game_files.h"
#include "game/high_scores.h"
#include "game/item_reader.h"
#include "game/money.h"

namespace {

bool hasQuote(const std::string& text) { return text.find('"') != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  try {
    const game::HighScoreDisplay shown = game::parseHighScoreDisplay(text);
    // The rebuilt file below puts this line between two records as it stands, so a line end inside
    // it would shift the date.
    fuzz::require(shown.amountLine.find_first_of("\r\n") == std::string::npos,
                  "the amount is one line");
    if (!hasQuote(shown.holderName) && !hasQuote(shown.setDate)) {
      // Put together by hand because highScoreDisplayText starts from a Money amount, while the
      // line read here can be any text. Names or dates with a quote are left out, as they go
      // between quotes.
      const std::string again = game::recordLine({game::quotedItem(shown.holderName)}) +
                                shown.amountLine + "\r\n" +
                                game::recordLine({game::quotedItem(shown.setDate)});
      const game::HighScoreDisplay back = game::parseHighScoreDisplay(again);
      fuzz::require(back.holderName == shown.holderName && back.amountLine == shown.amountLine &&
                        back.setDate == shown.setDate,
                    "spzhighc.dat reads back as it was written");
    }
  } catch (const game::GameFileError& e) {
    fuzz::require(e.file() == game::kHighScoreDisplayFile, "the error names spzhighc.dat");
  }

  // The first eight bytes as a count of 1/10000, the rest as the holder's name.
  if (size >= 8) {
    int64_t count = 0;
    // Copying the bytes avoids an unaligned read, and any eight bytes make a valid count, negative
    // ones included.
    std::memcpy(&count, data, sizeof count);
    // An input of exactly eight bytes gives an empty holder name.
    const game::HighScore score{text.substr(8), game::Money::fromCount(count), "07-04-1994"};
    const std::string picture = game::pictureText(score.amount);
    fuzz::require(picture.size() == 24, "the picture is 24 characters", picture);
    const size_t dollar = picture.find('$');
    // The first character that is not blank must be the dollar or the one just before it: with the
    // dollar at 18, a sign at 17 passes (17 + 1 >= 18) and anything at 16 fails. In 24 characters
    // the point is at 21.
    fuzz::require(dollar != std::string::npos && picture.find_first_not_of(' ') + 1 >= dollar &&
                      picture.substr(picture.size() - 3, 1) == ".",
                  "blanks, the sign, the dollar, the digits, the point and two decimals", picture);
    const game::HighScoreDisplay back =
        game::parseHighScoreDisplay(game::highScoreDisplayText(score));
    // The amount is compared as text, so no limit on its size is needed here.
    fuzz::require(back.holderName == game::storedPlayerName(score.holderName) &&
                      back.amountLine == picture && back.setDate == score.setDate,
                  "the display copy reads back as written");
  }
  return 0;
}
