#pragma once

// The all-time high score (spzhigh.dat, and its display copy spzhighc.dat), the end of a play
// that records a score in it and in the top-ten list, and the V command that shows it.

#include <string>
#include <string_view>

#include "game/game_files.h"
#include "game/money.h"
#include "output/kit.h"

namespace game {

struct HighScore {
  std::string holderName;
  Money amount;
  std::string setDate;  // mm-dd-yyyy
};

// spzhighc.dat as the V command shows it: the amount line is the money picture as written.
struct HighScoreDisplay {
  std::string holderName;
  std::string amountLine;
  std::string setDate;
};

// The two files' texts, and their parsing; a malformed text throws GameFileError.
std::string highScoreText(const HighScore& score);
std::string highScoreDisplayText(const HighScore& score);
HighScore parseHighScore(std::string_view text);
HighScoreDisplay parseHighScoreDisplay(std::string_view text);

// A missing or malformed file throws GameFileError.
HighScore readHighScore(platform::FileSystem& files);
HighScoreDisplay readHighScoreDisplay(platform::FileSystem& files);
// Both files, always together.
void writeHighScore(platform::FileSystem& files, const HighScore& score);

// The whole-money part of the cash, the fraction dropped, kept inside 32 bits.
int32_t topTenScore(Money cash);

// The end of a play up to the top-ten question: the all-time high score checked and perhaps
// rewritten, the score entered in the top-ten list, the bulletins rewritten and copied for the
// BBS, all under the game directory's lock so that no other node's result is lost.
void recordFinishedPlay(output::Kit& kit, const SysopConfig& config, Money cash,
                        Money allTimeHighAmount);

// The end of a finished play: the all-time high score, the top-ten list and bulletins, their
// copies for the BBS, and the offer to show the list. Ends the visit.
[[noreturn]] void finishPlay(output::Kit& kit, const SysopConfig& config, Money cash,
                             Money allTimeHighAmount);

// The closed stand at night (spz16.dat) under the farewell, the refusals and the bust, the
// cursor back at the top left.
void showClosedStand(output::Kit& kit);

// The V command: the all-time high score on SPZ17.dat until Enter.
void viewHighScore(output::Kit& kit);

}  // namespace game
