#include "dropfiles/callinfo.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

constexpr int kLines = 36;
constexpr size_t kMinimumBytes = 12;

// Line 2 codes the connection speed in one digit, both ways.
struct SpeedCode {
  const char* code;
  const char* speed;
};
constexpr SpeedCode kSpeedCodes[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                                     {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};

std::string speedOfCode(const std::string& code) {
  for (const auto& s : kSpeedCodes)
    if (code == s.code) return s.speed;
  // A code the table lacks becomes the speed itself: "7" is kept as speed "7", and codeOfSpeed
  // hands "7" back.
  return code;
}

// A speed outside the table goes back as it was read, so the line keeps its place and value.
std::string codeOfSpeed(const std::string& speed) {
  for (const auto& s : kSpeedCodes)
    if (speed == s.speed) return s.code;
  return speed;
}

// A port is named with or without its colon; anything else is a local call.
void readPort(DoorState& ds, const std::string& port) {
  ds.comPortText = port;
  std::string_view name = port;
  if (name.ends_with(':')) name.remove_suffix(1);
  ds.comPortNumber = text::comPortNumberOf(name);
  if (ds.comPortNumber == 0) ds.connectSpeedText = "LOCAL";
}

void readCaller(DoorState& ds, const LineTable& line) {
  ds.userName = line[1];
  ds.connectSpeedText = speedOfCode(line[2]);
  ds.callingFrom = line[3];
  ds.securityLevel = text::textToInt32(line[4]);
  ds.minutesLeft = text::textToInt16(line[5]);
  ds.graphicsModeText = line[6];
  // -1 means on. The match is exact, so "Color" leaves the flag at 0.
  ds.ansiColor = line[6] == "COLOR" ? -1 : 0;
  ds.userPassword = line[7];
  ds.userRecordNumber = text::textToInt16(line[8]);
  ds.minutesUsed = text::textToInt16(line[9]);
  ds.callInfoLine10 = line[10];
  // line 11: logon time, hh:mm and more
  ds.callInfoLogonText = line[11];
  // "21:47 and more" gives "21:47"; the trim is for a shorter "9:05 x", whose first five
  // characters end in a blank.
  ds.logonTimeText = text::trimBlanks(text::leftText(line[11], 5));
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  ds.conferencesText = line[12];
  ds.filesToday = text::textToInt32(line[13]);
  ds.dailyDownloadMaxK = text::textToInt32(line[14]);
  ds.dailyDownloadK = text::textToInt32(line[15]);
  ds.callInfoLine16 = text::textToInt32(line[16]);
  ds.homePhone = line[17];
  // line 18: last call, mm/dd/yy and more
  ds.callInfoDateText = line[18];
  ds.lastCallDate = text::leftText(line[18], 8);
  for (char& c : ds.lastCallDate)
    if (c == '/') c = '-';
}

void readAccount(DoorState& ds, const LineTable& line) {
  ds.expertModeText = line[19];
  ds.defaultProtocolText = line[20];
  ds.lastNewScanDate = line[21];
  ds.timesOn = text::textToInt16(line[22]);
  ds.pageLength = text::textToInt16(line[23]);
  ds.callInfoLine24 = line[24];
  ds.totalUploads = text::textToInt32(line[25]);
  ds.totalDownloads = text::textToInt32(line[26]);
  ds.callInfoLine27 = line[27];
  ds.callInfoLocalText = line[28];
  if (text::upperCase(line[28]) == "LOCAL") ds.connectSpeedText = "LOCAL";
  readPort(ds, line[29]);
  ds.birthDateText = line[30];
}

// Lines 31 to 36 came later; a file without them leaves the fields as they were.
void readOptional(DoorState& ds, const LineTable& line) {
  ds.nodeNumber = 1;
  if (!line[31].empty()) ds.dteRateText = line[31];
  if (!line[32].empty()) ds.callInfoLine32 = line[32];
  if (!line[33].empty()) {
    ds.errorCorrectionText = line[33];
    if (text::contains(line[33], "MNP")) ds.errorCorrecting = 1;
  }
  if (!line[34].empty()) ds.callInfoLine34 = line[34];
  if (!line[35].empty()) {
    int16_t node = text::textToInt16(line[35]);
    // Zero or a negative number falls back to node 1, so "-3" is written back as "1".
    ds.nodeNumber = node > 0 ? node : 1;
  }
  if (!line[36].empty()) ds.callInfoLine36 = line[36];
}

}  // namespace

void parseCallInfo(DoorState& ds, std::string_view bytes) {
  // Comes first because the split stops at the end of a short file instead of failing, so a nearly
  // empty file would pass for a caller with blank fields.
  checkMinimumSize(bytes, kMinimumBytes, ds.dropFilePath);
  LineTable line = parseLines(bytes, kLines, AtEnd::kStop, ds.dropFilePath, kReadCallInfoLine);
  readCaller(ds, line);
  readAccount(ds, line);
  readOptional(ds, line);
  ds.screenDisplayOn = -1;
  ds.dropFileKind = kCallInfoKind;
}

std::string callInfoBytes(const DoorState& ds) {
  // Position alone gives an entry its line number, so even a line the door only carries through
  // needs its place: leaving one out would move the later lines up by one.
  return joinLines({
      ds.userName,                              // 1
      codeOfSpeed(ds.connectSpeedText),         // 2
      ds.callingFrom,                           // 3
      text::plainNumber(ds.securityLevel),      // 4
      text::plainNumber(ds.timeLeftMinutes),    // 5
      ds.graphicsModeText,                      // 6
      ds.userPassword,                          // 7
      text::plainNumber(ds.userRecordNumber),   // 8
      text::plainNumber(ds.minutesUsed),        // 9
      ds.callInfoLine10,                        // 10
      ds.callInfoLogonText,                     // 11
      ds.conferencesText,                       // 12
      text::plainNumber(ds.filesToday),         // 13
      text::plainNumber(ds.dailyDownloadMaxK),  // 14
      text::plainNumber(ds.dailyDownloadK),     // 15
      text::plainNumber(ds.callInfoLine16),     // 16
      ds.homePhone,                             // 17
      ds.callInfoDateText,                      // 18
      ds.expertModeText,                        // 19
      ds.defaultProtocolText,                   // 20
      ds.lastNewScanDate,                       // 21
      text::plainNumber(ds.timesOn),            // 22
      text::plainNumber(ds.pageLength),         // 23
      ds.callInfoLine24,                        // 24
      text::plainNumber(ds.totalUploads),       // 25
      text::plainNumber(ds.totalDownloads),     // 26
      ds.callInfoLine27,                        // 27
      ds.callInfoLocalText,                     // 28
      ds.comPortText,                           // 29
      ds.birthDateText,                         // 30
      ds.dteRateText,                           // 31
      ds.callInfoLine32,                        // 32
      ds.errorCorrectionText,                   // 33
      ds.callInfoLine34,                        // 34
      text::plainNumber(ds.nodeNumber),         // 35
      ds.callInfoLine36,                        // 36
  });
}

void readCallInfo(DoorState& ds, platform::FileSystem& files) {
  parseCallInfo(ds, readWholeFile(files, ds.dropFilePath, kReadCallInfoLine));
}

void writeCallInfo(const DoorState& ds, platform::FileSystem& files) {
  replaceFile(files, ds.dropFilePath, callInfoBytes(ds), kWriteCallInfoLine);
}

}  // namespace dropfiles
