/*
 * Moves data between the shared DoorState and PCBoard's fixed-size binary records. The chain of a
 * read is strict: PCBOARD.SYS gives the user's record number, PCBOARD.DAT gives the path of the
 * users file, and both are needed to fetch the user's 400-byte record. Writing patches chosen
 * fields into the bytes now on disk. The `kind` argument tells a plain PCBOARD.SYS from one read
 * along with a USERS.SYS, for which several fields are left alone.
 */
#include "dropfiles/pcboard_sys.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "dropfiles/record_bytes.h"
#include "errors/kit_error.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

// PCBOARD.SYS, one record of 128 bytes.
constexpr Field kDisplay{0, 2};
// Each Field is a byte offset from 0 and a length. The bytes between the listed fields, such as 66
// to 79, are not interpreted, and updatedPcboardSys hands them back as found.
constexpr Field kPrinter{2, 2};
constexpr Field kPageBell{4, 2};
constexpr Field kCallerAlarm{6, 2};
constexpr Field kSysopFlag{8, 1};
constexpr Field kErrorCorrected{9, 2};
constexpr Field kGraphics{11, 1};
constexpr Field kByte12{12, 1};
constexpr Field kDteRate{13, 5};
constexpr Field kConnectSpeed{18, 5};
constexpr Field kRecordNumber{23, 2};
constexpr Field kFirstName{25, 15};
constexpr Field kPassword{40, 12};
constexpr Field kLogonMinute{52, 2};
constexpr Field kMinutesUsed{54, 2};
constexpr Field kLogonTime{56, 5};
constexpr Field kMinutesAllowed{61, 2};
constexpr Field kKAllowed{63, 2};
constexpr Field kConference{65, 1};
constexpr Field kText80{80, 4};
constexpr Field kFullName{84, 25};
constexpr Field kMinutesLeft{109, 2};
constexpr Field kNode{111, 1};
constexpr Field kComPort{125, 1};

// The BBS users file, records of 400 bytes; the door only reads them.
constexpr Field kCity{25, 24};
constexpr Field kDataPhone{61, 13};
constexpr Field kHomePhone{74, 13};
constexpr Field kLastCall{87, 6};
constexpr Field kExpertMode{98, 1};
constexpr Field kProtocol{99, 1};
constexpr Field kLastScan{101, 6};
constexpr Field kSecurity{107, 1};
constexpr Field kTimesOn{108, 2};
constexpr Field kPageLength{110, 1};
constexpr Field kUploads{111, 2};
constexpr Field kDownloads{113, 2};
constexpr Field kComment{123, 30};
constexpr Field kExpiration{185, 6};

// Switches are stored as two characters of text, not as a binary number; both results of
// switchText fill the field exactly.
int16_t switchFlag(const std::string& field) { return field == "-1" ? -1 : 0; }
std::string switchText(int16_t flag) { return flag != 0 ? "-1" : " 0"; }

void readSwitches(DoorState& ds, const PcboardSysRecord& r) {
  ds.screenDisplayOn = switchFlag(textAt<kDisplay>(r));
  ds.printerOn = switchFlag(textAt<kPrinter>(r));
  ds.pageBellOn = switchFlag(textAt<kPageBell>(r));
  ds.callerAlarmOn = switchFlag(textAt<kCallerAlarm>(r));
  ds.sysopFlagText = text::trimBlanks(textAt<kSysopFlag>(r));
  ds.errorCorrecting = textAt<kErrorCorrected>(r) == "-1" ? 1 : 0;
  bool colour = textAt<kGraphics>(r) == "Y";
  // Anything but "Y" becomes "N", and that is what the writer puts back.
  ds.graphicsModeText = colour ? "Y" : "N";
  ds.ansiColor = colour ? -1 : 0;
  ds.pcboardSysByte12 = textAt<kByte12>(r);
}

// For the USERS.SYS kind the password, minutes used, bytes 80 to 83 and full name are skipped, so
// the record keeps what it already holds there.
void readCallerAndTime(DoorState& ds, const PcboardSysRecord& r, int kind) {
  ds.userRecordNumber = int16At<kRecordNumber>(r);
  ds.firstName = text::trimBlanks(textAt<kFirstName>(r));
  if (kind == kPcboardSysKind) ds.userPassword = text::trimBlanks(textAt<kPassword>(r));
  ds.logonMinuteOfDay = int16At<kLogonMinute>(r);
  if (kind == kPcboardSysKind) ds.minutesUsed = int16At<kMinutesUsed>(r);
  ds.logonTimeText = textAt<kLogonTime>(r);
  ds.timeAllowed = int16At<kMinutesAllowed>(r);
  // Stored in units of 1024 bytes: 100 becomes 102400, and even 32767 fits the 32-bit field.
  // updatedPcboardSys divides again.
  ds.bytesAllowed = int32_t{int16At<kKAllowed>(r)} * 1024;
  ds.conferenceExitedText = textAt<kConference>(r);
  if (kind == kPcboardSysKind) {
    ds.pcboardSysText80 = textAt<kText80>(r);
    ds.userName = text::trimBlanks(textAt<kFullName>(r));
  }
  ds.minutesLeft = int16At<kMinutesLeft>(r);
  // The node is the value of the byte itself, whereas the port below is a digit character: '2'
  // means port 2.
  ds.nodeNumber = static_cast<int16_t>(codeAt<kNode>(r));
  ds.comPortNumber = text::textToInt16(textAt<kComPort>(r));
}

}  // namespace

// Leaves dropFileKind to the caller. When NoCaller is thrown, the two speeds are already stored
// but nothing else is.
void parsePcboardSys(DoorState& ds, std::string_view bytes, int kind, const std::string& path) {
  checkMinimumSize(bytes, kPcboardSysSize, kind == kPcboardSysKind ? path : "PCBOARD.SYS");
  PcboardSysRecord r = recordFrom<kPcboardSysSize>(bytes);
  // Upper case makes a local call read LOCAL here as it does from the other formats.
  ds.connectSpeedText = text::upperCase(text::trimBlanks(textAt<kConnectSpeed>(r)));
  ds.dteRateText = text::trimBlanks(textAt<kDteRate>(r));
  // No speed: the BBS has no caller for the door, which leaves without a word.
  if (ds.connectSpeedText.empty()) throw NoCaller(path);
  readSwitches(ds, r);
  readCallerAndTime(ds, r, kind);
}

std::string updatedPcboardSys(const DoorState& ds, std::string_view fileBytes, int kind,
                              const std::string& path, int errorLine) {
  // The file is read afresh at exit and may have shrunk since start-up. The check also keeps the
  // substr at the end within range.
  if (fileBytes.size() < kPcboardSysSize)
    throw errors::KitError(errors::kInputPastEnd, errorLine, path,
                           "PCBOARD.SYS no longer holds its record");
  PcboardSysRecord r = recordFrom<kPcboardSysSize>(fileBytes);
  putText<kDisplay>(r, switchText(ds.screenDisplayOn));
  putText<kPrinter>(r, switchText(ds.printerOn));
  putText<kPageBell>(r, switchText(ds.pageBellOn));
  putText<kCallerAlarm>(r, switchText(ds.callerAlarmOn));
  putText<kSysopFlag>(r, ds.sysopFlagText);
  putText<kGraphics>(r, ds.graphicsModeText);
  putText<kByte12>(r, ds.pcboardSysByte12);
  putInt16<kMinutesUsed>(r, ds.minutesUsed);
  putInt16<kKAllowed>(r, static_cast<int16_t>(ds.bytesAllowed / 1024));
  // The USERS.SYS kind never read these four bytes, so it leaves them.
  if (kind == kPcboardSysKind) putText<kText80>(r, text::trimBlanks(ds.pcboardSysText80));
  putInt16<kMinutesLeft>(r, ds.timeLeftMinutes);
  // Bytes after the first 128 are appended unchanged, so a longer file keeps its length.
  return bytesOf(r) + std::string(fileBytes.substr(kPcboardSysSize));
}

// The three dates are taken for both kinds; the other fields are filled for the PCBOARD.SYS kind
// alone.
void parseUsersFileRecord(DoorState& ds, std::string_view record, int kind) {
  UsersFileRecord r = recordFrom<kUsersFileRecordSize>(record);
  // yymmdd as stored; the door shows mm-dd-yy
  std::string stored = text::trimBlanks(textAt<kLastCall>(r));
  // "940315" gives "03", "15" and "94", so "03-15-94". The two dates below stay in their stored
  // form.
  ds.lastCallDate = text::midText(stored, 3, 2) + "-" + text::midText(stored, 5, 2) + "-" +
                    text::leftText(stored, 2);
  ds.lastNewScanDate = textAt<kLastScan>(r);
  ds.expirationDateText = textAt<kExpiration>(r);
  if (kind != kPcboardSysKind) return;
  ds.callingFrom = text::trimBlanks(textAt<kCity>(r));
  ds.dataPhone = text::trimBlanks(textAt<kDataPhone>(r));
  ds.homePhone = text::trimBlanks(textAt<kHomePhone>(r));
  ds.expertModeText = textAt<kExpertMode>(r);
  ds.defaultProtocolText = textAt<kProtocol>(r);
  // Security and page length are single bytes taken by value, not as digits.
  ds.securityLevel = codeAt<kSecurity>(r);
  ds.timesOn = int16At<kTimesOn>(r);
  ds.pageLength = static_cast<int16_t>(codeAt<kPageLength>(r));
  ds.totalUploads = int16At<kUploads>(r);
  ds.totalDownloads = int16At<kDownloads>(r);
  ds.userComment = textAt<kComment>(r);
}

std::string pcboardDatPath(const std::string& pcboardSysPath,
                           const platform::Environment& environment) {
  std::optional<std::string> fromEnvironment = environment.get("PCBDAT");
  // A PCBDAT that is set but empty counts as not set.
  if (fromEnvironment && !fromEnvironment->empty()) return *fromEnvironment;
  std::string path = text::trimBlanks(pcboardSysPath);
  // Swaps the last three characters: "C:\PCB\PCBOARD.SYS" becomes "C:\PCB\PCBOARD.DAT". The size
  // test stops the unsigned subtraction from wrapping on a shorter path.
  return text::leftText(path, path.size() < 3 ? 0 : path.size() - 3) + "DAT";
}

// Blanks::kKeep returns the path exactly as the line has it. A file with fewer than
// kPcboardDatLines lines fails.
std::string usersFileFromPcboardDat(std::string_view bytes, const std::string& path) {
  LineTable line =
      parseLines(bytes, kPcboardDatLines, AtEnd::kFail, path, kFindPcboardDatLine, Blanks::kKeep);
  return line[29];  // line 29: the users file
}

std::string siblingPcboardSysPath(const std::string& usersSysPath) {
  // "USERS.SYS" has nine characters, so "C:\PCB\USERS.SYS" becomes "C:\PCB\PCBOARD.SYS".
  return text::leftText(usersSysPath, usersSysPath.size() < 9 ? 0 : usersSysPath.size() - 9) +
         "PCBOARD.SYS";
}

void readPcboardSysFile(DoorState& ds, platform::FileSystem& files, const std::string& path,
                        int kind, int errorLine) {
  parsePcboardSys(ds, readWholeFile(files, path, errorLine), kind, path);
}

void findPcboardDat(DoorState& ds, platform::FileSystem& files, const std::string& pcboardSysPath,
                    const platform::Environment& environment) {
  std::string path = pcboardDatPath(pcboardSysPath, environment);
  ds.usersFilePath = usersFileFromPcboardDat(readWholeFile(files, path, kFindPcboardDatLine), path);
}

// Needs usersFilePath and userRecordNumber from the two steps before it; a record number of 0 ends
// in Bad record number.
void readUsersFileRecord(DoorState& ds, platform::FileSystem& files, int kind) {
  parseUsersFileRecord(ds,
                       readRecord(files, ds.usersFilePath, ds.userRecordNumber,
                                  kUsersFileRecordSize, kReadUsersFileLine),
                       kind);
}

void readPcboardSys(DoorState& ds, platform::FileSystem& files,
                    const platform::Environment& environment) {
  readPcboardSysFile(ds, files, ds.dropFilePath, kPcboardSysKind, kReadPcboardSysLine);
  findPcboardDat(ds, files, ds.dropFilePath, environment);
  readUsersFileRecord(ds, files, kPcboardSysKind);
  // Set last, so a failure in any of the three steps leaves the kind unchanged.
  ds.dropFileKind = kPcboardSysKind;
}

void writePcboardSys(const DoorState& ds, platform::FileSystem& files) {
  // Read again rather than kept from start-up, so changes made meanwhile to fields the door does
  // not write survive. Failures of this read carry the writer's location.
  std::string bytes = readWholeFile(files, ds.dropFilePath, kWritePcboardSysLine);
  replaceFile(files, ds.dropFilePath,
              updatedPcboardSys(ds, bytes, kPcboardSysKind, ds.dropFilePath, kWritePcboardSysLine),
              kWritePcboardSysLine);
}

}  // namespace dropfiles
