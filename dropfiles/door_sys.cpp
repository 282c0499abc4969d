#include "dropfiles/door_sys.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

// Only "COM1:" to "COM4:", colon included, name a port; anything else is a local call.
void readPort(DoorState& ds, const LineTable& line) {
  ds.comPortText = line[1];
  ds.baudText = line[2];
  ds.connectSpeedText = line[2];
  const std::string_view port = line[1];
  ds.comPortNumber =
      port.ends_with(':') ? text::comPortNumberOf(port.substr(0, port.size() - 1)) : 0;
  if (ds.comPortNumber == 0) ds.connectSpeedText = "LOCAL";
}

// The match is exact: "Y" gives -1, while "y", "N" and an empty line give 0. Blanks around the
// letter are already gone, since parseLines trims by default.
int16_t yFlag(const std::string& line) { return line == "Y" ? -1 : 0; }

void readCaller(DoorState& ds, const LineTable& line) {
  ds.dataBits = text::textToInt16(line[3]);
  ds.nodeNumber = text::textToInt16(line[4]);
  ds.dteRateText = line[5];
  ds.screenDisplayOn = yFlag(line[6]);
  ds.printerOn = yFlag(line[7]);
  ds.pageBellOn = yFlag(line[8]);
  ds.callerAlarmOn = yFlag(line[9]);
  ds.userName = line[10];
  ds.callingFrom = line[11];
  ds.homePhone = line[12];
  ds.dataPhone = line[13];
  ds.userPassword = line[14];
  ds.securityLevel = text::textToInt32(line[15]);
  ds.timesOn = text::textToInt16(line[16]);
  // line 17: month/day/year, two or four digits of year
  ds.lastCallDate = text::leftText(line[17], 2) + "-" + text::midText(line[17], 4, 2) + "-" +
                    text::rightText(line[17], 2);
  ds.secondsLeftText = line[18];
  ds.minutesLeft = text::textToInt16(line[19]);
  ds.graphicsModeText = line[20];
  ds.ansiColor = line[20] == "GR" ? -1 : 0;
  ds.pageLength = text::textToInt16(line[21]);
  ds.expertModeText = line[22];
  ds.conferencesText = line[23];
  ds.conferenceExitedText = line[24];
  ds.expirationDateText = line[25];
  ds.userRecordNumber = text::textToInt16(line[26]);
  ds.defaultProtocolText = line[27];
}

// Dates and times stay text here; the logon time alone is also turned into a number, for time
// arithmetic.
void readStatistics(DoorState& ds, const LineTable& line) {
  ds.totalUploads = text::textToInt32(line[28]);
  ds.totalDownloads = text::textToInt32(line[29]);
  ds.dailyDownloadK = text::textToInt32(line[30]);
  ds.dailyDownloadMaxK = text::textToInt32(line[31]);
  ds.birthDateText = line[32];
  ds.mainDirPath = line[33];
  ds.genDirPath = line[34];
  ds.sysopName = line[35];
  ds.aliasName = line[36];
  ds.eventTimeText = line[37];
  // Holds 1 for yes, unlike the -1 of the yFlag fields; doorSysBytes passes both kinds through
  // yesNoText.
  ds.errorCorrecting = line[38] == "Y" ? 1 : 0;
  ds.ansiInNgText = line[39];
  ds.recordLockingText = line[40];
  ds.defaultColor = text::textToInt16(line[41]);
  ds.timeCredits = text::textToInt16(line[42]);
  ds.lastNewScanDate = line[43];
  // line 44: time of this call, hh:mm
  ds.logonTimeText = line[44];
  // Minutes since midnight: "18:30" gives 18 * 60 + 30 = 1110.
  ds.logonMinuteOfDay = text::minuteOfDayFrom(line[44]);
  ds.lastCallTimeText = line[45];
  ds.maxDailyFiles = text::textToInt16(line[46]);
  ds.filesToday = text::textToInt32(line[47]);
  ds.totalKUploaded = text::textToInt32(line[48]);
  ds.totalKDownloaded = text::textToInt32(line[49]);
  ds.userComment = line[50];
  ds.doorsOpened = text::textToInt16(line[51]);
  ds.messagesLeft = text::textToInt16(line[52]);
}

}  // namespace

// Both checks come before the first field is stored, so a file that is too small (TooSmallFile) or
// has fewer than 52 lines (KitError) leaves the record as it was. dropFileKind is set last, once
// the fields are filled.
void parseDoorSys(DoorState& ds, std::string_view bytes) {
  checkMinimumSize(bytes, kDoorSysMinimumBytes, ds.dropFilePath);
  LineTable line =
      parseLines(bytes, kDoorSysLines, AtEnd::kFail, ds.dropFilePath, kReadDoorSysLine);
  readPort(ds, line);
  readCaller(ds, line);
  readStatistics(ds, line);
  ds.dropFileKind = kDoorSysKind;
}

// The BBS reads every line back, so each one is written, in its place, even those the door
// only carries through.
std::string doorSysBytes(const DoorState& ds) {
  // An entry's position is its line number. Adding, dropping or moving one shifts the lines after
  // it away from the numbers the readers above use.
  return joinLines({
      ds.comPortText,                           // 1
      ds.baudText,                              // 2
      text::plainNumber(ds.dataBits),           // 3
      text::plainNumber(ds.nodeNumber),         // 4
      ds.dteRateText,                           // 5
      text::yesNoText(ds.screenDisplayOn),      // 6
      text::yesNoText(ds.printerOn),            // 7
      text::yesNoText(ds.pageBellOn),           // 8
      text::yesNoText(ds.callerAlarmOn),        // 9
      ds.userName,                              // 10
      ds.callingFrom,                           // 11
      ds.homePhone,                             // 12
      ds.dataPhone,                             // 13
      ds.userPassword,                          // 14
      text::plainNumber(ds.securityLevel),      // 15
      text::plainNumber(ds.timesOn),            // 16
      ds.lastCallDate,                          // 17: mm-dd-yy
      ds.secondsLeftText,                       // 18: as read
      text::plainNumber(ds.timeLeftMinutes),    // 19: minutes left now
      ds.graphicsModeText,                      // 20
      text::plainNumber(ds.pageLength),         // 21
      ds.expertModeText,                        // 22
      ds.conferencesText,                       // 23
      ds.conferenceExitedText,                  // 24
      ds.expirationDateText,                    // 25
      text::plainNumber(ds.userRecordNumber),   // 26
      ds.defaultProtocolText,                   // 27
      text::plainNumber(ds.totalUploads),       // 28
      text::plainNumber(ds.totalDownloads),     // 29
      text::plainNumber(ds.dailyDownloadK),     // 30
      text::plainNumber(ds.dailyDownloadMaxK),  // 31
      ds.birthDateText,                         // 32
      ds.mainDirPath,                           // 33
      ds.genDirPath,                            // 34
      ds.sysopName,                             // 35
      ds.aliasName,                             // 36
      ds.eventTimeText,                         // 37
      text::yesNoText(ds.errorCorrecting),      // 38
      ds.ansiInNgText,                          // 39
      ds.recordLockingText,                     // 40
      text::plainNumber(ds.defaultColor),       // 41
      text::plainNumber(ds.timeCredits),        // 42
      ds.lastNewScanDate,                       // 43
      ds.logonTimeText,                         // 44
      ds.lastCallTimeText,                      // 45
      text::plainNumber(ds.maxDailyFiles),      // 46
      text::plainNumber(ds.filesToday),         // 47
      text::plainNumber(ds.totalKUploaded),     // 48
      text::plainNumber(ds.totalKDownloaded),   // 49
      ds.userComment,                           // 50
      text::plainNumber(ds.doorsOpened),        // 51
      text::plainNumber(ds.messagesLeft),       // 52
  });
}

void readDoorSys(DoorState& ds, platform::FileSystem& files) {
  parseDoorSys(ds, readWholeFile(files, ds.dropFilePath, kReadDoorSysLine));
}

// The text is complete before replaceFile is called, so the file is not touched while the lines
// are still being built.
void writeDoorSys(const DoorState& ds, platform::FileSystem& files) {
  replaceFile(files, ds.dropFilePath, doorSysBytes(ds), kWriteDoorSysLine);
}

}  // namespace dropfiles
