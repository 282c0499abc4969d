#pragma once

// The status screen with its command prompt, and the business day played by the command N.

#include "game/economy.h"
#include "game/game_files.h"
#include "game/random.h"
#include "output/kit.h"

namespace game {

// Parts of the screen the play clears by writing blanks over them.
enum class Region { kRightWindow, kLeftWindowLarge, kLeftWindowFull, kLeftWindowSmall };
void blankRegion(output::Kit& kit, Region region);

// spz4.dat with the days left, the cash and the cost per cup written over it.
void showStatusScreen(output::Kit& kit, const PlayState& state);
// The same values rewritten in place, the days left blanked first.
void refreshStatus(output::Kit& kit, const PlayState& state);

// The cups and price questions, asked again until the answer is accepted.
float askCups(output::Kit& kit, float maxCups);
Money askPrice(output::Kit& kit);

// One business day, from the forecast to the cost rise. True when it was the play's last day.
bool playDay(output::Kit& kit, PlayState& state, Random& random);

}  // namespace game
