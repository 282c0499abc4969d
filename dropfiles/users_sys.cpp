/*
 * Reads and updates a binary drop file's first 258-byte record together with the PCBOARD.SYS
 * beside it. Reading layers up to three sources into ds: PCBOARD.SYS, the caller's users file
 * record if there is one, and USERS.SYS last, so that its values stand. Writing starts from the
 * bytes now in both files and replaces just the door's fields, which keeps the rest as the BBS
 * wrote it.
 */
#include "dropfiles/users_sys.h"

#include <optional>

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/record_bytes.h"
#include "errors/kit_error.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace dropfiles {

namespace {

// USERS.SYS, first record of 258 bytes.
constexpr Field kMarker{39, 1};
constexpr Field kName{40, 26};
constexpr Field kCity{66, 25};
constexpr Field kPassword{91, 13};
constexpr Field kDataPhone{104, 14};
constexpr Field kHomePhone{118, 14};
// Bytes no Field covers, such as 132 and 133 or 189 to 219, are carried through a write unchanged.
constexpr Field kTimeStamp{134, 6};
constexpr Field kExpertMode{140, 1};
constexpr Field kProtocol{141, 1};
constexpr Field kSecurity{145, 2};
constexpr Field kTimesOn{147, 2};
constexpr Field kPageLength{149, 1};
constexpr Field kUploads{150, 2};
constexpr Field kDownloads{152, 2};
constexpr Field kLong154{154, 4};
constexpr Field kComment{158, 31};
constexpr Field kMinutesCounter{220, 2};
constexpr Field kWord226{226, 2};
constexpr Field kLong228{228, 4};
constexpr Field kLong232{232, 4};
constexpr Field kByte236{236, 1};
constexpr Field kLong250{250, 4};
constexpr Field kMessagesLeft{254, 4};
// 254 + 4 = 258: the last field ends exactly where the record does.
static_assert(kMessagesLeft.end() == kUsersSysSize);

// Needed because recordFrom fills missing bytes with zeros instead of failing, so a short file
// would pass for a caller with empty fields. Exactly 258 bytes is enough.
void requireRecord(std::string_view bytes, const std::string& path, int errorLine) {
  if (bytes.size() < kUsersSysSize)
    throw errors::KitError(errors::kInputPastEnd, errorLine, path,
                           "USERS.SYS holds no whole record");
}

// A code byte holds 0 to 255 only; anything else is refused rather than cut.
uint8_t codeByte(int value, const char* what, const std::string& path) {
  // A plain cast would store 256 as 0.
  if (value < 0 || value > 255)
    throw errors::KitError(
        errors::kIllegalFunctionCall, kWriteUsersSysLine, path,
        std::string(what) + " " + std::to_string(value) + " does not fit one byte");
  return static_cast<uint8_t>(value);
}

}  // namespace

void parseUsersSys(DoorState& ds, std::string_view bytes, const std::string& path) {
  requireRecord(bytes, path, kReadUsersSysLine);
  UsersSysRecord r = recordFrom<kUsersSysSize>(bytes);
  ds.userName = cleanedText(textAt<kName>(r));
  ds.callingFrom = cleanedText(textAt<kCity>(r));
  ds.userPassword = cleanedText(textAt<kPassword>(r));
  ds.dataPhone = text::trimBlanks(textAt<kDataPhone>(r));
  ds.homePhone = text::trimBlanks(textAt<kHomePhone>(r));
  // Any code other than 1 reads as "N".
  ds.expertModeText = codeAt<kExpertMode>(r) == 1 ? "Y" : "N";
  // Kept untrimmed, so a blank protocol letter stays a blank.
  ds.defaultProtocolText = textAt<kProtocol>(r);
  ds.securityLevel = int16At<kSecurity>(r);
  ds.timesOn = int16At<kTimesOn>(r);
  // The byte is read as unsigned, so lengths up to 255 stay positive.
  ds.pageLength = static_cast<int16_t>(codeAt<kPageLength>(r));
  ds.totalUploads = int16At<kUploads>(r);
  ds.totalDownloads = int16At<kDownloads>(r);
  ds.usersSysLong154 = int32At<kLong154>(r);
  ds.userComment = cleanedText(textAt<kComment>(r));
  ds.timeUsedToday = int16At<kMinutesCounter>(r);
  ds.usersSysWord226 = int16At<kWord226>(r);
  ds.usersSysLong228 = int32At<kLong228>(r);
  ds.usersSysLong232 = int32At<kLong232>(r);
  ds.usersSysByte236 = static_cast<int16_t>(codeAt<kByte236>(r));
  ds.usersSysLong250 = static_cast<int16_t>(int32At<kLong250>(r));
  ds.messagesLeft = static_cast<int16_t>(int32At<kMessagesLeft>(r));
}

// Name, city, password, phones, expert mode, times on and comment are read by parseUsersSys but
// not written here, so the file's own bytes for them remain.
std::string updatedUsersSys(const DoorState& ds, std::string_view fileBytes,
                            const platform::WallTime& now, const std::string& path) {
  requireRecord(fileBytes, path, kWriteUsersSysLine);
  UsersSysRecord r = recordFrom<kUsersSysSize>(fileBytes);
  // Set to 1 on each write, whatever the file held; parseUsersSys does not read it.
  putCode<kMarker>(r, 1);
  // putText fills whatever is left of the six bytes with blanks, so no part of an older stamp
  // remains.
  putText<kTimeStamp>(r, platform::hoursMinutesText(now) + " ");
  putText<kProtocol>(r, ds.defaultProtocolText);
  putInt16<kSecurity>(r, static_cast<int16_t>(ds.securityLevel));
  putCode<kPageLength>(r, codeByte(ds.pageLength, "page length", path));
  putInt16<kUploads>(r, static_cast<int16_t>(ds.totalUploads));
  putInt16<kDownloads>(r, static_cast<int16_t>(ds.totalDownloads));
  putInt32<kLong154>(r, ds.usersSysLong154);
  // The sum starts from ds, not from the counter in the file: 25 minutes used and an adjustment of
  // 10 store 35, and writing again stores 35 once more.
  putInt16<kMinutesCounter>(r, static_cast<int16_t>(ds.timeAdjustMinutes + ds.timeUsedToday));
  putInt16<kWord226>(r, ds.usersSysWord226);
  putInt32<kLong228>(r, ds.usersSysLong228);
  putInt32<kLong232>(r, ds.usersSysLong232);
  putCode<kByte236>(r, codeByte(ds.usersSysByte236, "byte 236", path));
  putInt32<kLong250>(r, ds.usersSysLong250);
  putInt32<kMessagesLeft>(r, ds.messagesLeft);
  // For a file of exactly 258 bytes the substr is empty; requireRecord has ruled out a shorter
  // one, for which substr would throw.
  return bytesOf(r) + std::string(fileBytes.substr(kUsersSysSize));
}

namespace {

// A BBS that writes only the door files, PCBOARD.SYS and USERS.SYS, keeps no PCBOARD.DAT and
// no users file; USERS.SYS carries the caller's record, so only the users file's three fields
// are then missing. A PCBDAT the sysop set must name a file that is there.
bool usersFileThere(DoorState& ds, platform::FileSystem& files, const std::string& pcboardSys,
                    const platform::Environment& environment) {
  // An empty PCBDAT counts as unset. When it is set, the existence test is skipped and
  // findPcboardDat deals with the named file.
  const std::optional<std::string> named = environment.get("PCBDAT");
  if ((!named || named->empty()) && !files.fileExists(pcboardDatPath(pcboardSys, environment)))
    return false;
  // Has to run before the next line, which tests ds.usersFilePath.
  findPcboardDat(ds, files, pcboardSys, environment);
  return files.fileExists(ds.usersFilePath);
}

}  // namespace

// Kind 2 makes the two earlier steps leave alone the fields USERS.SYS gives. The drop file kind is
// set only after all the steps have succeeded.
void readUsersSys(DoorState& ds, platform::FileSystem& files,
                  const platform::Environment& environment) {
  std::string pcboardSys = siblingPcboardSysPath(ds.dropFilePath);
  readPcboardSysFile(ds, files, pcboardSys, kUsersSysKind, kReadUsersSysLine);
  if (usersFileThere(ds, files, pcboardSys, environment))
    readUsersFileRecord(ds, files, kUsersSysKind);
  parseUsersSys(ds, readWholeFile(files, ds.dropFilePath, kReadUsersSysLine), ds.dropFilePath);
  ds.dropFileKind = kUsersSysKind;
}

// Both files are made ready before either is replaced, so a refused field leaves both as
// the BBS wrote them.
void writeUsersSys(const DoorState& ds, platform::FileSystem& files, const platform::Clock& clock) {
  std::string pcboardSys = siblingPcboardSysPath(ds.dropFilePath);
  // Read afresh here, so changes made to the file since readUsersSys survive outside the door's
  // fields.
  std::string pcboardBytes =
      updatedPcboardSys(ds, readWholeFile(files, pcboardSys, kWriteUsersSysLine), kUsersSysKind,
                        pcboardSys, kWriteUsersSysLine);
  std::string usersBytes = updatedUsersSys(
      ds, readWholeFile(files, ds.dropFilePath, kWriteUsersSysLine), clock.now(), ds.dropFilePath);
  replaceFile(files, pcboardSys, pcboardBytes, kWriteUsersSysLine);
  replaceFile(files, ds.dropFilePath, usersBytes, kWriteUsersSysLine);
}

}  // namespace dropfiles
