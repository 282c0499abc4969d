#pragma once

#include <string>
#include <vector>

#include "game/money.h"

namespace game {

inline constexpr int kRoundCapacity = 400;

struct MaintenanceRecord {
  std::string lastMaintenanceDate;  // mm-dd-yyyy
  float roundMonth = 0;             // 1..12
};

struct PlayerRecord {
  std::string playerName;
  std::string playDate;  // mm-dd-yyyy
  float playsToday = 0;
};

struct PlayerList {
  std::vector<PlayerRecord> entries;  // at most kRoundCapacity, in the order added
};

struct SysopConfig {
  std::string colorBulletinTarget;
  std::string plainBulletinTarget;
  float daysPerPlay = 0;
  float playsPerDay = 0;
};

// Reading and writing of the game's own files in the current directory. A missing,
// unreadable or malformed file throws GameFileError naming it; writes replace the file
// atomically.
MaintenanceRecord readMaintenance();
void writeMaintenance(const MaintenanceRecord& record);
PlayerList readPlayers();
void writePlayers(const PlayerList& list);
SysopConfig readSysopConfig();
// The list as re-initialised on the first visit of a day: the placeholder "JOHN DOE".
PlayerList placeholderPlayers(const std::string& today);

// Each amount in the money picture, through temp.dat, with its leading blanks removed.
std::vector<std::string> formatMoney(const std::vector<Money>& amounts);

}  // namespace game
