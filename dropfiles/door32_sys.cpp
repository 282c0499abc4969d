#include "dropfiles/door32_sys.h"

#include <optional>
#include <string>

#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

// A whole number as BBSes write one: an optional minus and up to nine digits, blanks around.
std::optional<long> wholeNumber(std::string_view text) {
  const std::string trimmed = text::trimBlanks(text);
  std::string_view digits = trimmed;
  const bool negative = digits.starts_with('-');
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// The lines the door cannot do without must hold numbers; the text-to-number rule would make
// a damaged file a caller with no time, on no line.
long neededNumber(const LineTable& line, int number, const char* what, const std::string& path) {
  const std::optional<long> value = wholeNumber(line[number]);
  if (!value)
    throw errors::KitError(
        errors::kIllegalFunctionCall, kReadDoor32SysLine, path,
        "line " + std::to_string(number) + " of " + path + " (" + what + ") is not a number");
  return *value;
}

int16_t fieldValue(long value) { return text::toInt16(static_cast<long double>(value)); }

void readLine(DoorState& ds, const LineTable& line) {
  const long commType = neededNumber(line, 1, "the comm type", ds.dropFilePath);
  if (commType < kDoor32Local || commType > kDoor32Telnet)
    throw errors::KitError(errors::kIllegalFunctionCall, kReadDoor32SysLine, ds.dropFilePath,
                           "line 1 of " + ds.dropFilePath + " names no comm type 0, 1 or 2");
  ds.commType = static_cast<int16_t>(commType);
  ds.commHandle = commType == kDoor32Local
                      ? -1
                      : text::toInt32(neededNumber(line, 2, "the comm handle", ds.dropFilePath));
  // Port 1 stands for the caller's line, so that a COM1 the sysop set still wins.
  ds.comPortNumber = 1;
  ds.baudText = line[3];
  // Only comm type 0 is a local call: a remote call whose baud line says LOCAL stays remote.
  ds.connectSpeedText = commType == kDoor32Local ? std::string("LOCAL")
                        : line[3] == "LOCAL"     ? std::string("0")
                                                 : line[3];
  ds.dteRateText = ds.connectSpeedText;
}

void readCaller(DoorState& ds, const LineTable& line) {
  ds.dropBbsName = line[4];
  ds.userRecordNumber = text::textToInt16(line[5]);
  // line 6: the real name, which a BBS of today keeps private; line 7: the handle the caller
  // is known by, and so the name in the door's files and the public top ten
  ds.aliasName = line[7];
  ds.userName = !line[7].empty() ? line[7] : line[6];
  if (ds.userName.empty())
    throw errors::KitError(errors::kInputPastEnd, kReadDoor32SysLine, ds.dropFilePath,
                           ds.dropFilePath + " names no caller on line 6 or 7");
  ds.securityLevel = text::toInt32(neededNumber(line, 8, "the security level", ds.dropFilePath));
  ds.minutesLeft = fieldValue(neededNumber(line, 9, "the minutes left", ds.dropFilePath));
  // line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics; all but the first speak ANSI
  const long emulation = neededNumber(line, 10, "the emulation", ds.dropFilePath);
  ds.graphicsModeText = emulation >= 1 ? "GR" : "NG";
  ds.ansiColor = emulation >= 1 ? -1 : 0;
  const int16_t node = fieldValue(neededNumber(line, 11, "the node", ds.dropFilePath));
  ds.nodeNumber = node > 0 ? node : 1;
}

}  // namespace

void parseDoor32Sys(DoorState& ds, std::string_view bytes, const platform::WallTime& now) {
  LineTable line =
      parseLines(bytes, kDoor32SysLines, AtEnd::kFail, ds.dropFilePath, kReadDoor32SysLine);
  readLine(ds, line);
  readCaller(ds, line);
  // The format gives no logon time nor call count: the door's start stands in for them.
  ds.screenDisplayOn = -1;
  ds.logonTimeText = platform::hoursMinutesText(now);
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  ds.timesOn = 1;
  ds.lastCallDate = "01-01-80";
  ds.dropFileKind = kDoor32SysKind;
}

void readDoor32Sys(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock) {
  parseDoor32Sys(ds, readWholeFile(files, ds.dropFilePath, kReadDoor32SysLine), clock.now());
}

}  // namespace dropfiles
