// The BBS users file's 400-byte record and the PCBOARD.DAT that names the users file. The first
// 400 bytes of an input are the record (a shorter input is filled with NUL), the rest is
// PCBOARD.DAT. Both kinds decode the record; the second takes a subset of the first's fields
// with the same values.

#include "dropfiles/pcboard_sys.h"
#include "dropfiles/record_bytes.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "support/fake_platform.h"

namespace {

// Compares against the character range directly, so bytes above 127 are simply not digits, even
// where char is signed. An empty text counts as digits; the one caller passes six characters.
bool isDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects a record already padded to full size, since the date is cut out at offset 87. Each kind
// is decoded into its own record prefilled by fillUntouched, which lets requireWroteOnly detect a
// write to any field outside the list.
void checkRecord(const std::string& record) {
  dropfiles::DoorState full;
  fuzz::fillUntouched(full);
  dropfiles::parseUsersFileRecord(full, record, dropfiles::kPcboardSysKind);
  fuzz::requireWroteOnly(
      full,
      {"lastCallDate", "lastNewScanDate", "expirationDateText", "callingFrom", "dataPhone",
       "homePhone", "expertModeText", "defaultProtocolText", "securityLevel", "timesOn",
       "pageLength", "totalUploads", "totalDownloads", "userComment"},
      "the users-file record (kind 1) writes only its fields");
  // Unlike lastCallDate, these two are not reformatted. The lengths hold for any bytes, because a
  // NUL counts as a character in a std::string.
  fuzz::require(full.lastNewScanDate.size() == 6 && full.expirationDateText.size() == 6,
                "the two stored dates are kept as their six characters");
  // No trimming takes place: a comment of nothing but blanks or NULs still has 30 characters.
  fuzz::require(full.userComment.size() == 30, "the comment is kept as its 30 characters");
  fuzz::require(full.expertModeText.size() == 1 && full.defaultProtocolText.size() == 1,
                "expert mode and protocol are one character each");
  // A byte of 0xff has to come out as 255; decoded as a signed char it would be -1 and fail here.
  fuzz::require(full.securityLevel >= 0 && full.securityLevel <= 255, "the level is a code byte");
  fuzz::require(full.pageLength >= 0 && full.pageLength <= 255, "the page length is a code byte");

  // yymmdd as stored becomes mm-dd-yy.
  const std::string stored = record.substr(87, 6);
  // For example, "940704" at offsets 87-92 must read as "07-04-94". A stored date with any other
  // character is not held to this form.
  if (isDigits(stored))
    fuzz::require(full.lastCallDate ==
                      stored.substr(2, 2) + "-" + stored.substr(4, 2) + "-" + stored.substr(0, 2),
                  "a stored yymmdd reads as mm-dd-yy");

  // A second record is needed because the first already holds the fields that this kind must leave
  // alone.
  dropfiles::DoorState part;
  fuzz::fillUntouched(part);
  dropfiles::parseUsersFileRecord(part, record, dropfiles::kUsersSysKind);
  fuzz::requireWroteOnly(part, {"lastCallDate", "lastNewScanDate", "expirationDateText"},
                         "the users-file record (kind 2) writes only its three dates");
  // This also covers dates that are not all digits, which the check above passes over.
  fuzz::require(part.lastCallDate == full.lastCallDate &&
                    part.lastNewScanDate == full.lastNewScanDate &&
                    part.expirationDateText == full.expirationDateText,
                "both kinds read the dates alike");
}

void checkPcboardDat(std::string_view text) {
  const std::string path = "PCBOARD.DAT";
  std::string usersFile;
  try {
    usersFile = dropfiles::usersFileFromPcboardDat(text, path);
  } catch (const errors::KitError& e) {
    // This is the one error number accepted, and an exception of another type is not caught at
    // all.
    fuzz::require(e.errorNumber() == errors::kInputPastEnd,
                  "a short PCBOARD.DAT is Input Past End");
    fuzz::require(e.path() == path, "the failure names PCBOARD.DAT");
    return;
  }
  fuzz::require(usersFile.find_first_of("\r\n") == std::string::npos,
                "the users file is one line of PCBOARD.DAT");

  // The paths made from a drop-file path keep their own endings, whatever the path.
  testing_support::FakeEnvironment environment;
  // The decoded line serves as an arbitrary path here. The length is tested first because size() -
  // 11 would wrap around for a shorter result and make substr throw.
  const std::string sibling = dropfiles::siblingPcboardSysPath(usersFile);
  fuzz::require(sibling.size() >= 11 && sibling.substr(sibling.size() - 11) == "PCBOARD.SYS",
                "the sibling of USERS.SYS is a PCBOARD.SYS");
  // Must run before PCBDAT is set below, so that the path is derived from usersFile and not taken
  // from the environment.
  const std::string dat = dropfiles::pcboardDatPath(usersFile, environment);
  fuzz::require(dat.size() >= 3 && dat.substr(dat.size() - 3) == "DAT",
                "PCBOARD.DAT's fallback path ends in DAT");
  // An empty value is left out of the check, as it is not expected to win over the fallback.
  environment.values["PCBDAT"] = usersFile;
  if (!usersFile.empty())
    fuzz::require(dropfiles::pcboardDatPath("X", environment) == usersFile, "PCBDAT wins when set");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  // substr stops at the end of a short input and resize then pads it: 10 bytes become a record of
  // those 10 and 390 NULs.
  std::string record = bytes.substr(0, dropfiles::kUsersFileRecordSize);
  record.resize(dropfiles::kUsersFileRecordSize, '\0');
  checkRecord(record);
  // The size test keeps substr from throwing when the input is shorter than a record. The view
  // points into bytes, which outlives the call.
  checkPcboardDat(bytes.size() > dropfiles::kUsersFileRecordSize
                      ? std::string_view(bytes).substr(dropfiles::kUsersFileRecordSize)
                      : std::string_view());
  return 0;
}
