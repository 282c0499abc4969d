// Placeholder until the game's files land.
#include "game/game_files.h"
#include "game/reset.h"

namespace game {

// The bodies from here on ignore their arguments, and those with a result return a default-made
// value. Nothing here reads or writes a file.
Money Money::fromNumber(long double) { return {}; }
Money Money::fromText(const std::string&) { return {}; }
std::string pictureText(Money) { return {}; }
std::string plainMoneyText(Money) { return {}; }
MaintenanceRecord readMaintenance() { return {}; }
void writeMaintenance(const MaintenanceRecord&) {}
PlayerList readPlayers() { return {}; }
void writePlayers(const PlayerList&) {}
SysopConfig readSysopConfig() { return {}; }
PlayerList placeholderPlayers(const std::string&) { return {}; }
std::vector<std::string> formatMoney(const std::vector<Money>&) { return {}; }
// Leaves by exception with 0, so control does not come back to the caller.
void resetAll(output::Kit&) { throw platform::ProgramEnd{0}; }
void newMonthReset(output::Kit&) {}

}  // namespace game
