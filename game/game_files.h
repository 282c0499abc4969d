#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/money.h"
#include "platform/files.h"

namespace game {

inline constexpr int kRoundCapacity = 400;

// The game's files in the current directory, by bare name.
inline constexpr const char* kMaintenanceFile = "maint.dat";
inline constexpr const char* kPlayersFile = "players.dat";
inline constexpr const char* kSysopConfigFile = "sysop.cfg";
inline constexpr const char* kLogFile = "sprzl.log";
inline constexpr const char* kMoneyScratchFile = "temp.dat";
inline constexpr const char* kHighScoreFile = "spzhigh.dat";
inline constexpr const char* kHighScoreDisplayFile = "spzhighc.dat";
inline constexpr const char* kTopTenFile = "sprzl33.bul";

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
MaintenanceRecord readMaintenance(platform::FileSystem& files);
void writeMaintenance(platform::FileSystem& files, const MaintenanceRecord& record);
PlayerList readPlayers(platform::FileSystem& files);
void writePlayers(platform::FileSystem& files, const PlayerList& list);
SysopConfig readSysopConfig(platform::FileSystem& files);
// Ends the visit (GameFileError) when the working directory holds no sysop.cfg: the door was
// started outside its door directory, where it must create nothing.
void requireDoorDirectory(platform::FileSystem& files);
// The list as re-initialised on the first visit of a day: the placeholder "JOHN DOE".
PlayerList placeholderPlayers(const std::string& today);

// Each amount in the money picture, through temp.dat, with its leading blanks removed.
std::vector<std::string> formatMoney(platform::FileSystem& files,
                                     const std::vector<Money>& amounts);

// The files' texts, parsed and made without touching the disk; the parsers throw GameFileError
// for a malformed text.
MaintenanceRecord parseMaintenance(std::string_view text);
std::string maintenanceText(const MaintenanceRecord& record);
PlayerList parsePlayers(std::string_view text);
std::string playersText(const PlayerList& list);
SysopConfig parseSysopConfig(std::string_view text);

// A user name as players.dat and the high-score files store it: by the rule of
// bulletins::storedName (no control characters, at most 40 characters), and a double quote,
// which would end the quoted item early and shift every item after it, becomes a single quote.
std::string storedPlayerName(std::string_view userName);

// The whole file; GameFileError when it is missing or cannot be read.
std::string readGameFile(platform::FileSystem& files, const std::string& name);
// Replaces the file whole; GameFileError when it cannot be written.
void writeGameFile(platform::FileSystem& files, const std::string& name, const std::string& bytes);
// Adds to the end of the file, created when missing; GameFileError when it cannot be written.
void appendGameFile(platform::FileSystem& files, const std::string& name, const std::string& bytes);
// False when there was nothing to remove; GameFileError when it cannot be deleted.
bool removeGameFile(platform::FileSystem& files, const std::string& name);

// The exclusive lock of the game directory under which the nodes of a multi-node board rewrite
// the shared files one at a time; GameFileError when it cannot be taken, DirectoryBusy when it
// stays taken for kLockTimeoutSeconds.
inline constexpr int kLockTimeoutSeconds = 30;
inline constexpr const char* kLockFile = "sprizzle.lck";
platform::DirectoryLock lockGameDirectory(platform::FileSystem& files);

}  // namespace game
