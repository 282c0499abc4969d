#include "game/game_files.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "game/game_file_error.h"
#include "game/item_reader.h"
#include "platform/files.h"

namespace game {

std::string readGameFile(const std::string& name) {
  try {
    return platform::readFile(name);
  } catch (const platform::IoError& e) {
    if (e.errnoValue() == ENOENT) throw GameFileError(name, "file not found");
    throw GameFileError(name, std::string("cannot be read: ") + std::strerror(e.errnoValue()));
  }
}

void writeGameFile(const std::string& name, const std::string& bytes) {
  try {
    platform::writeFileAtomic(name, bytes);
  } catch (const platform::IoError& e) {
    throw GameFileError(name, std::string("cannot be written: ") + std::strerror(e.errnoValue()));
  }
}

platform::DirectoryLock lockGameDirectory() {
  try {
    return platform::DirectoryLock(".");
  } catch (const platform::IoError& e) {
    throw GameFileError(e.path(),
                        std::string("cannot be locked: ") + std::strerror(e.errnoValue()));
  }
}

MaintenanceRecord parseMaintenance(std::string_view text) {
  ItemReader reader(text);
  auto date = reader.item();
  if (!date) throw GameFileError(kMaintenanceFile, "the date of the last maintenance is missing");
  auto month = reader.item();
  if (!month) throw GameFileError(kMaintenanceFile, "the month of the round is missing");
  return {*date, numberValue(*month)};
}

std::string maintenanceText(const MaintenanceRecord& record) {
  return recordLine({quotedItem(record.lastMaintenanceDate)}) +
         recordLine({numberItem(record.roundMonth)});
}

PlayerList parsePlayers(std::string_view text) {
  ItemReader reader(text);
  auto countItem = reader.item();
  if (!countItem) throw GameFileError(kPlayersFile, "the count of entries is missing");
  if (!startsWithNumber(*countItem))
    throw GameFileError(kPlayersFile, "the count of entries is not a number");
  float count = numberValue(*countItem);
  if (count != std::trunc(count) || count < 0 || count > kRoundCapacity)
    throw GameFileError(kPlayersFile, "the count of entries is not a whole number from 0 to " +
                                          std::to_string(kRoundCapacity));

  PlayerList list;
  int wanted = static_cast<int>(count);
  for (int i = 1; i <= wanted; ++i) {
    auto name = reader.item();
    if (!name)
      throw GameFileError(kPlayersFile, "the count is " + std::to_string(wanted) +
                                            " but the file holds only " + std::to_string(i - 1) +
                                            " entries");
    auto date = reader.item();
    auto plays = reader.item();
    if (!date || !plays)
      throw GameFileError(kPlayersFile, "entry " + std::to_string(i) + " is incomplete");
    list.entries.push_back({*name, *date, numberValue(*plays)});
  }
  return list;
}

std::string playersText(const PlayerList& list) {
  std::string text = recordLine({numberItem(static_cast<float>(list.entries.size()))});
  for (const PlayerRecord& entry : list.entries)
    text += recordLine({quotedItem(storedPlayerName(entry.playerName)), quotedItem(entry.playDate),
                        numberItem(entry.playsToday)});
  return text;
}

SysopConfig parseSysopConfig(std::string_view text) {
  ItemReader reader(text);
  SysopConfig config;
  auto colorTarget = reader.line();
  if (!colorTarget)
    throw GameFileError(kSysopConfigFile, "line 1 (copy target of the colour bulletin) is missing");
  auto plainTarget = reader.line();
  if (!plainTarget)
    throw GameFileError(kSysopConfigFile, "line 2 (copy target of the plain bulletin) is missing");
  auto days = reader.item();
  if (!days) throw GameFileError(kSysopConfigFile, "line 3 (days per play) is missing");
  auto plays = reader.item();
  if (!plays) throw GameFileError(kSysopConfigFile, "line 4 (plays per day) is missing");
  config.colorBulletinTarget = *colorTarget;
  config.plainBulletinTarget = *plainTarget;
  config.daysPerPlay = numberValue(*days);
  config.playsPerDay = numberValue(*plays);
  return config;
}

std::string storedPlayerName(std::string_view userName) {
  std::string name(userName);
  for (char& c : name) {
    if (c == '"') c = '\'';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

MaintenanceRecord readMaintenance() { return parseMaintenance(readGameFile(kMaintenanceFile)); }

void writeMaintenance(const MaintenanceRecord& record) {
  writeGameFile(kMaintenanceFile, maintenanceText(record));
}

PlayerList readPlayers() { return parsePlayers(readGameFile(kPlayersFile)); }

void writePlayers(const PlayerList& list) { writeGameFile(kPlayersFile, playersText(list)); }

SysopConfig readSysopConfig() { return parseSysopConfig(readGameFile(kSysopConfigFile)); }

PlayerList placeholderPlayers(const std::string& today) {
  return PlayerList{{PlayerRecord{"JOHN DOE", today, 0}}};
}

std::vector<std::string> formatMoney(const std::vector<Money>& amounts) {
  // temp.dat is kept for the record only: another node may be rewriting it at this moment, so
  // the texts shown come from memory.
  std::string scratch;
  std::vector<std::string> shown;
  for (Money amount : amounts) {
    std::string picture = pictureText(amount);
    scratch += picture + "\r\n";
    size_t first = picture.find_first_not_of(' ');
    shown.push_back(first == std::string::npos ? std::string() : picture.substr(first));
  }
  writeGameFile(kMoneyScratchFile, scratch);
  return shown;
}

}  // namespace game
