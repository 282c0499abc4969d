/*
 * Fills the caller's record from the first line of a GTUSER.BBS file. readGtUser passes the file's
 * bytes and the current time to parseGtUser, which locates nine blanks before it cuts out the
 * fields between them. An empty line or one short of blanks throws, and the kind is stored last,
 * so only a complete parse sets it. Port and node are taken separately, from the configuration
 * lines.
 */
#include "dropfiles/gtuser.h"

#include <algorithm>
#include <array>

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

constexpr int kSeparators = 9;

// Where the nine separating blanks are (0-based). The seventh is looked for from two past the
// sixth, as the BBS writes it; a line with fewer blanks is refused, not read beyond its end.
std::array<size_t, kSeparators + 1> findBlanks(const std::string& line, const std::string& path) {
  std::array<size_t, kSeparators + 1> blank{};
  size_t from = 0;
  for (int k = 1; k <= kSeparators; ++k) {
    // With the sixth blank at 30 the search resumes at 32, so a blank at 31 counts as part of
    // field 7 and is trimmed off later, instead of ending an empty field.
    if (k == 7) from = blank[6] + 2;
    blank[k] = from < line.size() ? line.find(' ', from) : std::string::npos;
    if (blank[k] == std::string::npos)
      throw errors::KitError(
          errors::kInputPastEnd, kReadGtUserLine, path,
          "GTUSER.BBS has " + std::to_string(k - 1) + " of its nine field blanks");
    from = blank[k] + 1;
  }
  return blank;
}

// "38400,14400" splits into DTE rate 38400 and connect speed 14400; without a comma the DTE rate
// keeps its earlier value.
void readSpeed(DoorState& ds, const std::string& field) {
  size_t comma = field.find(',');
  if (comma != std::string::npos) {
    ds.dteRateText = field.substr(0, comma);
    ds.connectSpeedText = field.substr(comma + 1);
  } else {
    ds.connectSpeedText = field;
  }
  if (text::contains(field, "LOCAL")) ds.connectSpeedText = "LOCAL";
}

}  // namespace

// Digits run from 62 down to 53, capitals from 52 to 27, small letters from 26 to 1.
int32_t gtUserSecurityLevel(char c) {
  if (c >= '0' && c <= '9') return 62 - (c - '0');
  if (c >= 'A' && c <= 'Z') return 52 - (c - 'A');
  if (c >= 'a' && c <= 'z') return 26 - (c - 'a');
  return 63;
}

void parseGtUser(DoorState& ds, std::string_view bytes, const platform::WallTime& now) {
  std::string line = parseLines(bytes, 1, AtEnd::kFail, ds.dropFilePath, kReadGtUserLine)[1];
  // A blank first line gets through parseLines, and without this test its level would come out as
  // 63.
  if (line.empty())
    throw errors::KitError(errors::kInputPastEnd, kReadGtUserLine, ds.dropFilePath,
                           "GTUSER.BBS has no fields");
  ds.securityLevel = gtUserSecurityLevel(line[0]);
  std::array<size_t, kSeparators + 1> blank = findBlanks(line, ds.dropFilePath);
  auto field = [&](int k) {
    return text::trimBlanks(
        std::string_view(line).substr(blank[k - 1] + 1, blank[k] - blank[k - 1] - 1));
  };
  ds.firstName = field(2);
  ds.lastName = field(3) == ";" ? " " : field(3);
  ds.userName = ds.firstName + " " + ds.lastName;
  readSpeed(ds, field(5));
  if (field(6) == "ANSI") ds.ansiColor = -1;
  ds.lastCallDate = field(7);
  // The line ends with the logon time, hh:mm.
  ds.logonTimeText = text::rightText(line, 5);
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  // Minutes since the logon, across midnight as the time accounting counts them.
  int sinceLogon = now.hour * 60 + now.minute - ds.logonMinuteOfDay;
  // A logon at 23:50 (1430) seen at 00:10 (10) gives -1420, corrected here to 20.
  if (sinceLogon < 0) sinceLogon += 1440;
  long double limit = std::min(text::textToNumber(field(8)), text::textToNumber(field(9)));
  ds.minutesLeft = text::toInt16(limit - sinceLogon);
  ds.screenDisplayOn = -1;
  ds.dropFileKind = kGtUserKind;
}

void readGtUser(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock) {
  parseGtUser(ds, readWholeFile(files, ds.dropFilePath, kReadGtUserLine), clock.now());
}

void takeGtUserPortAndNode(DoorState& ds, const LineTable& configuration) {
  // In a table from parseLines this count never exceeds the lines stored, so the lookup cannot
  // throw.
  if (configuration.linesInFile() >= 5) {
    ds.comPortText = configuration[5];
    ds.comPortNumber = text::textToInt16(configuration[5]);
  }
  if (configuration.linesInFile() >= 6) ds.nodeNumber = text::textToInt16(configuration[6]);
  if (ds.comPortNumber < 1) ds.comPortNumber = 1;
  if (ds.nodeNumber < 1) ds.nodeNumber = 1;
}

}  // namespace dropfiles
