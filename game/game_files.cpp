/*
 * Turns the game's small text files into records and back, and rewords disk failures as
 * GameFileError. A read goes from readGameFile through ItemReader into a record; a write builds
 * the whole text first and then hands it to writeGameFile, so the parsers and text makers can run
 * without a disk. None of the read and write functions here calls lockGameDirectory: a caller that
 * reads a shared file, changes it and writes it back must hold that lock across all three steps,
 * or another node's change may be lost between them.
 */
#include "game/game_files.h"

#include <cerrno>
#include <cmath>

#include "bulletins/top_ten.h"
#include "game/game_file_error.h"
#include "game/item_reader.h"
#include "platform/files.h"
#include "platform/system.h"
#include "text/text_number.h"

namespace game {

namespace {

// "<name>: cannot be written: No space left on device", or the file layer's own reason (a FIFO
// in the file's place, say).
GameFileError fileError(const std::string& name, const char* failed, const platform::IoError& e) {
  // Returned rather than thrown, so that each catch block ends in a throw of its own and the
  // value-returning functions have no path that falls off the end.
  return GameFileError(name, std::string("cannot be ") + failed + ": " + e.detail());
}

}  // namespace

std::string readGameFile(platform::FileSystem& files, const std::string& name) {
  try {
    return files.readFile(name);
  } catch (const platform::IoError& e) {
    // ENOENT is picked out first so that an absent file gets its own short message instead of the
    // "cannot be read" form.
    if (e.errnoValue() == ENOENT) throw GameFileError(name, "file not found");
    throw fileError(name, "read", e);
  }
}

void writeGameFile(platform::FileSystem& files, const std::string& name, const std::string& bytes) {
  try {
    files.writeFileAtomic(name, bytes);
  } catch (const platform::IoError& e) {
    throw fileError(name, "written", e);
  }
}

void appendGameFile(platform::FileSystem& files, const std::string& name,
                    const std::string& bytes) {
  try {
    files.appendFile(name, bytes);
  } catch (const platform::IoError& e) {
    throw fileError(name, "written", e);
  }
}

bool removeGameFile(platform::FileSystem& files, const std::string& name) {
  try {
    return files.removeFile(name);
  } catch (const platform::IoError& e) {
    throw fileError(name, "deleted", e);
  }
}

platform::DirectoryLock lockGameDirectory(platform::FileSystem& files) {
  try {
    // The lock call takes milliseconds: 30 seconds become 30000.
    return files.lockDirectory(".", kLockTimeoutSeconds * 1000);
  } catch (const platform::IoError& e) {
    // A time-out gets its own type because finishPlay catches DirectoryBusy alone and turns the
    // caller away; any other failure goes past that handler.
    if (e.errnoValue() == ETIMEDOUT) throw DirectoryBusy(kLockFile, kLockTimeoutSeconds);
    throw fileError(e.path(), "locked", e);
  }
}

MaintenanceRecord parseMaintenance(std::string_view text) {
  ItemReader reader(text);
  std::string date = required(reader.item(), kMaintenanceFile, "the date of the last maintenance");
  std::string month = required(reader.item(), kMaintenanceFile, "the month of the round");
  return {date, numberValue(month)};
}

std::string maintenanceText(const MaintenanceRecord& record) {
  return recordLine({quotedItem(record.lastMaintenanceDate)}) +
         recordLine({numberItem(record.roundMonth)});
}

PlayerList parsePlayers(std::string_view text) {
  ItemReader reader(text);
  std::string countItem = required(reader.item(), kPlayersFile, "the count of entries");
  // Tested before the conversion, since numberValue gives 0 for text without a number and a
  // damaged file would then pass as an empty list.
  if (!startsWithNumber(countItem))
    throw GameFileError(kPlayersFile, "the count of entries is not a number");
  float count = numberValue(countItem);
  // Refuses 2.5, -1 and 401. NaN is refused too, as it is unequal to itself, so the cast to int
  // below is always in range.
  if (count != std::trunc(count) || count < 0 || count > kRoundCapacity)
    throw GameFileError(kPlayersFile, "the count of entries is not a whole number from 0 to " +
                                          std::to_string(kRoundCapacity));

  PlayerList list;
  int wanted = static_cast<int>(count);
  for (int i = 1; i <= wanted; ++i) {
    auto name = reader.item();
    // With a count of 3 and two entries in the file, the name is missing at i = 3 and the message
    // says 2. Entries beyond the count are not read.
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
  // The count comes from the list itself, so it agrees with the entries that follow, as
  // parsePlayers needs.
  std::string text = recordLine({numberItem(static_cast<float>(list.entries.size()))});
  for (const PlayerRecord& entry : list.entries)
    text += recordLine({quotedItem(storedPlayerName(entry.playerName)), quotedItem(entry.playDate),
                        numberItem(entry.playsToday)});
  return text;
}

SysopConfig parseSysopConfig(std::string_view text) {
  ItemReader reader(text);
  SysopConfig config;
  // Both targets are taken as whole lines because a path may hold commas, at which an item would
  // end. An empty line still counts as present and gives an empty target.
  config.colorBulletinTarget =
      required(reader.line(), kSysopConfigFile, "line 1 (copy target of the colour bulletin)");
  config.plainBulletinTarget =
      required(reader.line(), kSysopConfigFile, "line 2 (copy target of the plain bulletin)");
  config.daysPerPlay =
      numberValue(required(reader.item(), kSysopConfigFile, "line 3 (days per play)"));
  config.playsPerDay =
      numberValue(required(reader.item(), kSysopConfigFile, "line 4 (plays per day)"));
  return config;
}

std::string storedPlayerName(std::string_view userName) {
  std::string name = bulletins::storedName(std::string(userName));
  // Replaces one character by one, so the length that storedName allowed still holds.
  for (char& c : name)
    if (c == '"') c = '\'';
  return name;
}

MaintenanceRecord readMaintenance(platform::FileSystem& files) {
  return parseMaintenance(readGameFile(files, kMaintenanceFile));
}

void writeMaintenance(platform::FileSystem& files, const MaintenanceRecord& record) {
  writeGameFile(files, kMaintenanceFile, maintenanceText(record));
}

PlayerList readPlayers(platform::FileSystem& files) {
  return parsePlayers(readGameFile(files, kPlayersFile));
}

void writePlayers(platform::FileSystem& files, const PlayerList& list) {
  writeGameFile(files, kPlayersFile, playersText(list));
}

SysopConfig readSysopConfig(platform::FileSystem& files) {
  return parseSysopConfig(readGameFile(files, kSysopConfigFile));
}

void requireDoorDirectory(platform::FileSystem& files) {
  if (files.fileExists(kSysopConfigFile)) return;
  // Something else by that name (a FIFO, a directory) is refused as reading it would be; only
  // a name that is not there at all says the door stands in the wrong directory.
  try {
    files.readFile(kSysopConfigFile);
    // The read succeeded although fileExists said no, so the file is there and the visit may go
    // on.
    return;
  } catch (const platform::IoError& e) {
    if (e.errnoValue() != ENOENT) throw fileError(kSysopConfigFile, "read", e);
  }
  std::string where = platform::currentDirectory();
  // Keeps the message on one line. Without the cast, bytes above 127 would be negative where char
  // is signed and would turn into question marks as well.
  for (char& c : where)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  throw WrongDirectory(kSysopConfigFile,
                       "file not found in " + where +
                           ": the working directory is probably wrong; start the door in its "
                           "door directory (the one sprizzle-setup made)");
}

PlayerList placeholderPlayers(const std::string& today) {
  return PlayerList{{PlayerRecord{"JOHN DOE", today, 0}}};
}

std::vector<std::string> formatMoney(platform::FileSystem& files,
                                     const std::vector<Money>& amounts) {
  // temp.dat is kept for the record only: another node may be rewriting it at this moment, so
  // the texts shown come from memory.
  std::string scratch;
  std::vector<std::string> shown;
  for (Money amount : amounts) {
    std::string picture = pictureText(amount);
    scratch += picture + "\r\n";
    // One text for each amount, in the same order, so callers can match them by index; only the
    // scratch file keeps the leading blanks.
    shown.push_back(text::trimLeadingBlanks(picture));
  }
  writeGameFile(files, kMoneyScratchFile, scratch);
  return shown;
}

}  // namespace game
