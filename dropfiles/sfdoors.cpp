/*
 * Converts between a 32-line text drop file and the door's record. Reading first sets what the
 * clock supplies, then splits the bytes into a table and copies the lines out by number. Writing
 * joins the record's fields in that same line order, so a change to a line's place has to be made
 * on both sides. Both directions use ds.dropFilePath, which must be set beforehand.
 */
#include "dropfiles/sfdoors.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

// Must cover the highest index readAccount uses, line[32], and match the number of entries
// sfDoorsBytes joins.
constexpr int kLines = 32;

void readFixedSettings(DoorState& ds, const platform::WallTime& now) {
  ds.screenDisplayOn = -1;
  std::string today = platform::dateText(now);  // mm-dd-yyyy
  // Drops the century: "03-15-2024" gives "03-15-" and "24", so "03-15-24".
  ds.lastCallDate = text::leftText(today, 6) + text::rightText(today, 2);
  ds.logonTimeText = platform::hoursMinutesText(now);
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  ds.timesOn = 1;
}

void readCaller(DoorState& ds, const LineTable& line) {
  ds.userRecordNumber = text::textToInt16(line[1]);
  ds.userName = line[2];
  ds.userPassword = line[3];
  ds.firstName = line[4];
  // line 5: the connection speed, 0 (or nothing) for a local call
  ds.connectSpeedText = text::textToNumber(line[5]) != 0 ? line[5] : "LOCAL";
  ds.comPortNumber = text::textToInt16(line[6]);
  ds.minutesLeft = text::textToInt16(line[7]);
  // Fields named after a line number hold values that sfDoorsBytes puts back on that same line.
  ds.sfDoorsLine8 = text::textToInt32(line[8]);
  ds.sfDoorsLine9 = line[9];
  ds.sfDoorsAnsiText = line[10];
  // Case is ignored, so "True" counts too. Other text does not clear the flags: they keep what the
  // record already held, while sfDoorsAnsiText keeps the line as it came for writing back.
  if (text::upperCase(line[10]) == "TRUE") ds.ansiColor = ds.ansiTerminal = -1;
  ds.securityLevel = text::textToInt32(line[11]);
  ds.totalUploads = text::textToInt32(line[12]);
  ds.totalDownloads = text::textToInt32(line[13]);
  ds.timeAllowed = text::textToInt16(line[14]);
  // line 15: the logon in seconds since midnight, shown as h:m without leading zeros
  ds.logonSecondOfDay = text::textToInt32(line[15]);
  ds.logonTimeText = text::plainNumber(ds.logonSecondOfDay / 3600) + ":" +
                     text::plainNumber(ds.logonSecondOfDay % 3600 / 60);
}

void readAccount(DoorState& ds, const LineTable& line) {
  ds.sfDoorsLine16 = text::textToInt32(line[16]);
  ds.sfDoorsLine17 = line[17];
  ds.sfDoorsLine18 = line[18];
  ds.sfDoorsLine19 = line[19];
  ds.sfDoorsLine20 = line[20];
  if (text::upperCase(line[21]) == "TRUE") ds.errorCorrecting = 1;
  ds.sfDoorsLine22 = line[22];
  ds.sfDoorsLine23 = line[23];
  ds.nodeNumber = text::textToInt16(line[24]);
  ds.sfDoorsLine25 = text::textToInt32(line[25]);
  ds.filesToday = text::textToInt32(line[26]);
  ds.dailyDownloadK = text::textToInt32(line[28]);
  ds.totalKUploaded = text::textToInt32(line[29]);
  ds.totalKDownloaded = text::textToInt32(line[30]);
  ds.homePhone = line[31];
  ds.callingFrom = line[32];
}

}  // namespace

void parseSfDoors(DoorState& ds, std::string_view bytes, const platform::WallTime& now) {
  readFixedSettings(ds, now);
  LineTable line = parseLines(bytes, kLines, AtEnd::kStop, ds.dropFilePath, kReadSfDoorsLine);
  readCaller(ds, line);
  readAccount(ds, line);
  ds.dropFileKind = kSfDoorsKind;
}

std::string sfDoorsBytes(const DoorState& ds) {
  return joinLines({
      text::plainNumber(ds.userRecordNumber),                                   // 1
      ds.userName,                                                              // 2
      ds.userPassword,                                                          // 3
      ds.firstName,                                                             // 4
      ds.connectSpeedText == "LOCAL" ? std::string("0") : ds.connectSpeedText,  // 5
      text::plainNumber(ds.comPortNumber),                                      // 6
      text::plainNumber(ds.timeLeftMinutes),                                    // 7
      text::plainNumber(ds.sfDoorsLine8),                                       // 8
      ds.sfDoorsLine9,                                                          // 9
      ds.sfDoorsAnsiText,                                                       // 10
      text::plainNumber(ds.securityLevel),                                      // 11
      text::plainNumber(ds.totalUploads),                                       // 12
      text::plainNumber(ds.totalDownloads),                                     // 13
      text::plainNumber(ds.timeAllowed),                                        // 14
      text::plainNumber(ds.logonSecondOfDay),                                   // 15
      text::plainNumber(ds.sfDoorsLine16),                                      // 16
      ds.sfDoorsLine17,                                                         // 17
      ds.sfDoorsLine18,                                                         // 18
      ds.sfDoorsLine19,                                                         // 19
      ds.sfDoorsLine20,                                                         // 20
      ds.errorCorrecting != 0 ? std::string("TRUE") : std::string("FALSE"),     // 21
      ds.sfDoorsLine22,                                                         // 22
      ds.sfDoorsLine23,                                                         // 23
      text::plainNumber(ds.nodeNumber),                                         // 24
      text::plainNumber(ds.sfDoorsLine25),                                      // 25
      text::plainNumber(ds.filesToday),                                         // 26
      "0",                                                                      // 27: reset
      text::plainNumber(ds.dailyDownloadK),                                     // 28
      text::plainNumber(ds.totalKUploaded),                                     // 29
      text::plainNumber(ds.totalKDownloaded),                                   // 30
      ds.homePhone,                                                             // 31
      ds.callingFrom,                                                           // 32
  });
}

// The whole file is in memory before parsing starts, so a failed read leaves ds unchanged.
void readSfDoors(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock) {
  parseSfDoors(ds, readWholeFile(files, ds.dropFilePath, kReadSfDoorsLine), clock.now());
}

// The 32 lines are built in full before replaceFile is called.
void writeSfDoors(const DoorState& ds, platform::FileSystem& files) {
  replaceFile(files, ds.dropFilePath, sfDoorsBytes(ds), kWriteSfDoorsLine);
}

}  // namespace dropfiles
