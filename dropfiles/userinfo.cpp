/*
 * Lays selected lines of a text drop file over a record that DOOR.SYS has filled, so the companion
 * has to be read first. The companion is reached by pointing ds.dropFilePath at it for one call
 * and then putting the path back.
 */
#include "dropfiles/userinfo.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {
constexpr int kLines = 19;
}  // namespace

// Only these lines override DOOR.SYS; the rest of the file is read past.
void parseUserInfo(DoorState& ds, std::string_view bytes) {
  LineTable line = parseLines(bytes, kLines, AtEnd::kStop, ds.dropFilePath, kReadUserInfoLine);
  ds.userName = line[1];
  ds.connectSpeedText = line[2];
  ds.ansiInNgText = line[4];
  // Exactly "Y" sets the flag; anything else, an empty line included, clears it.
  ds.errorCorrecting = line[5] == "Y" ? 1 : 0;
  // line 6: logon time, hh:mm and more
  ds.logonTimeText = text::trimBlanks(text::leftText(line[6], 5));
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  ds.minutesLeft = text::textToInt16(line[8]);
  ds.aliasName = line[15];
  ds.lastNewScanDate = line[19];
  ds.dropFileKind = kUserInfoKind;
}

std::string doorSysBesideUserInfo(const std::string& userInfoPath) {
  // "USERINFO.DAT" is 12 characters, so "C:\BBS\USERINFO.DAT" becomes "C:\BBS\DOOR.SYS". The size
  // test keeps the unsigned subtraction from wrapping; a shorter path gives plain "DOOR.SYS".
  return text::leftText(userInfoPath, userInfoPath.size() >= 12 ? userInfoPath.size() - 12 : 0) +
         "DOOR.SYS";
}

void readUserInfo(DoorState& ds, platform::FileSystem& files) {
  parseUserInfo(ds, readWholeFile(files, ds.dropFilePath, kReadUserInfoLine));
}

void readDoorSysBesideUserInfo(DoorState& ds, platform::FileSystem& files) {
  ds.savedDropFilePath = ds.dropFilePath;
  ds.dropFilePath = doorSysBesideUserInfo(ds.dropFilePath);
  readDoorSys(ds, files);
  ds.dropFilePath = ds.savedDropFilePath;
}

void writeDoorSysBesideUserInfo(DoorState& ds, platform::FileSystem& files) {
  ds.savedDropFilePath = ds.dropFilePath;
  ds.dropFilePath = doorSysBesideUserInfo(ds.dropFilePath);
  writeDoorSys(ds, files);
  ds.dropFilePath = ds.savedDropFilePath;
}

}  // namespace dropfiles
