/*
 * Reads a DORINFOx.DEF into the shared DoorState and builds its text again at exit. Unlike
 * DOOR.SYS, a file that ends early is accepted, its absent lines counting as empty, and values the
 * format lacks are filled from the clock, the path or fixed defaults. The path must therefore be
 * in ds.dropFilePath before parsing, and timeLeftMinutes and localMode must be current before
 * writing.
 */
#include "dropfiles/dorinfo.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

// Counts the optional 13th line; AtEnd::kStop lets a file of 12 lines through with that one empty.
constexpr int kLines = 13;
constexpr size_t kMinimumBytes = 12;

// COM0 is the BBS's word for a local call; the door still names port 1 then.
void readPort(DoorState& ds, const std::string& port) {
  ds.comPortText = port;
  // A result of 0 means the text names no port, and then port 1 is used: "COM2" gives 2, "COM0"
  // gives 1.
  const int16_t number = text::comPortNumberOf(port);
  ds.comPortNumber = number != 0 ? number : 1;
  if (port == "COM0") ds.connectSpeedText = "LOCAL";
}

// The x of DORINFOx.DEF: the 8th of the path's last 12 characters; not a node above 0 is 1.
int16_t nodeFromPath(const std::string& path) {
  // "C:\BBS\DORINFO3.DEF" ends in "DORINFO3.DEF", whose 8th character gives node 3; "DORINFO0.DEF"
  // gives 0 and so node 1.
  int16_t node = text::textToInt16(text::midText(text::rightText(path, 12), 8, 1));
  return node > 0 ? node : 1;
}

}  // namespace

void parseDorInfo(DoorState& ds, std::string_view bytes, const platform::WallTime& now) {
  checkMinimumSize(bytes, kMinimumBytes, ds.dropFilePath);
  LineTable line = parseLines(bytes, kLines, AtEnd::kStop, ds.dropFilePath, kReadDorInfoLine);
  ds.dropBbsName = line[1];
  ds.sysopFirstName = line[2];
  ds.sysopLastName = line[3];
  // line 5: the speed, a blank, then the framing ("2400 BAUD,N,8,1")
  ds.baudLineText = line[5];
  size_t blank = line[5].find(' ');
  // "2400 BAUD,N,8,1" gives "2400". Without a blank the speed already in the record stays.
  if (blank != std::string::npos) ds.connectSpeedText = line[5].substr(0, blank);
  // Has to follow the speed above, because for COM0 it overwrites connectSpeedText with LOCAL.
  readPort(ds, line[4]);
  ds.recordLockingText = line[6];
  ds.firstName = line[7];
  ds.lastName = line[8];
  ds.userName = ds.firstName + " " + ds.lastName;
  ds.callingFrom = line[9];
  ds.graphicsModeText = line[10];
  ds.ansiColor = line[10] == "0" ? 0 : -1;
  ds.securityLevel = text::textToInt32(line[11]);
  ds.minutesLeft = text::textToInt16(line[12]);
  ds.dorInfoLine13 = line[13];
  ds.nodeNumber = nodeFromPath(ds.dropFilePath);
  // The format gives no logon time nor call count: the door's start stands in for them.
  ds.screenDisplayOn = -1;
  // Copied after readPort, so a local call shows LOCAL in both speeds.
  ds.dteRateText = ds.connectSpeedText;
  ds.logonTimeText = platform::hoursMinutesText(now);
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  ds.timesOn = 1;
  ds.lastCallDate = "01-01-80";
  ds.dropFileKind = kDorInfoKind;
}

std::string dorInfoBytes(const DoorState& ds) {
  std::vector<std::string> lines = {
      text::trimBlanks(ds.dropBbsName),                          // 1
      ds.sysopFirstName,                                         // 2
      ds.sysopLastName,                                          // 3
      ds.localMode == 1 ? std::string("COM0") : ds.comPortText,  // 4
      ds.baudLineText,                                           // 5
      ds.recordLockingText,                                      // 6
      ds.firstName,                                              // 7
      ds.lastName,                                               // 8
      ds.callingFrom,                                            // 9
      ds.graphicsModeText,                                       // 10
      text::leadingBlankNumber(ds.securityLevel),                // 11
      text::leadingBlankNumber(ds.timeLeftMinutes),              // 12
  };
  // A 12-line file thus goes back with 12 lines, not with an empty 13th added.
  if (!ds.dorInfoLine13.empty()) lines.push_back(ds.dorInfoLine13);
  return joinLines(lines);
}

void readDorInfo(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock) {
  parseDorInfo(ds, readWholeFile(files, ds.dropFilePath, kReadDorInfoLine), clock.now());
}

void writeDorInfo(const DoorState& ds, platform::FileSystem& files) {
  replaceFile(files, ds.dropFilePath, dorInfoBytes(ds), kWriteDorInfoLine);
}

}  // namespace dropfiles
