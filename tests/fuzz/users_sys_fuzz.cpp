// USERS.SYS from any bytes: the first 258-byte record is decoded or refused as Input Past End,
// the reader writes only the record's fields, the writer changes no byte it does not own, and
// the fields it writes back read back the same.

#include "dropfiles/record_bytes.h"
#include "dropfiles/users_sys.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/clock.h"

namespace {

const char* const kPath = "USERS.SYS";

// Offsets count from 0 and both ends belong to the range, so {134, 139} is six bytes. Byte 140
// lies between two ranges and must survive a rewrite. A field newly written by updatedUsersSys
// needs its range added here.
bool writerOwns(size_t at) {
  static constexpr fuzz::ByteRange kOwned[] = {{39, 39},   {134, 139}, {141, 141}, {145, 146},
                                               {149, 149}, {150, 153}, {154, 157}, {220, 221},
                                               {226, 236}, {250, 257}};
  return fuzz::inRanges(at, kOwned);
}

// Returns false only after the refusal has been checked as legitimate. The record may then be
// partly filled, so callers must not use it.
bool parse(dropfiles::DoorState& ds, std::string_view bytes) {
  try {
    dropfiles::parseUsersSys(ds, bytes, kPath);
    return true;
  } catch (const errors::KitError& e) {
    fuzz::require(bytes.size() < dropfiles::kUsersSysSize,
                  "only a file without a whole record fails");
    fuzz::require(e.errorNumber() == errors::kInputPastEnd, "a short USERS.SYS is Input Past End");
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  dropfiles::DoorState first;
  // The prefill marks every field, so the check after the parse can tell written fields from
  // untouched ones.
  fuzz::fillUntouched(first);
  if (!parse(first, bytes)) return 0;
  fuzz::requireWroteOnly(
      first, {"userName",        "callingFrom",     "userPassword",        "dataPhone",
              "homePhone",       "expertModeText",  "defaultProtocolText", "securityLevel",
              "timesOn",         "pageLength",      "totalUploads",        "totalDownloads",
              "usersSysLong154", "userComment",     "timeUsedToday",       "usersSysWord226",
              "usersSysLong228", "usersSysLong232", "usersSysByte236",     "usersSysLong250",
              "messagesLeft"},
      "USERS.SYS writes only the fields of its record");
  fuzz::require(first.expertModeText == "Y" || first.expertModeText == "N",
                "expert mode is Y or N");
  fuzz::require(first.defaultProtocolText.size() == 1, "the protocol is one character");
  fuzz::require(first.pageLength >= 0 && first.pageLength <= 255, "the page length is a code byte");
  for (const std::string* cleaned :
       {&first.userName, &first.callingFrom, &first.userPassword, &first.userComment})
    fuzz::require(cleaned->find('\0') == std::string::npos, "cleaned texts hold no NUL");

  // The time accounting's adjustment is added to the minutes counter on the way out.
  first.timeAdjustMinutes = 7;
  // A fixed time keeps runs repeatable and gives the expected text below.
  const platform::WallTime now{1994, 7, 4, 14, 3, 22, 0};
  // The writer gets the original bytes as well as the record, because the bytes it does not own
  // can only come from there.
  const std::string written = dropfiles::updatedUsersSys(first, bytes, now, kPath);
  fuzz::require(written.size() == bytes.size(), "the file is neither shortened nor lengthened");
  // Everything past the first record is foreign too: in a 300-byte file, bytes 258-299 must come
  // back unchanged. The size check above keeps written[at] in range.
  for (size_t at = 0; at < bytes.size(); ++at)
    if (at >= dropfiles::kUsersSysSize || !writerOwns(at))
      fuzz::require(written[at] == bytes[at], "bytes the door does not own stay as read",
                    "byte " + std::to_string(at));
  fuzz::require(written[39] == 1, "byte 39 is written as 1");
  // The hour and minute of 14:03:22 plus a blank fill the six bytes; the seconds are dropped.
  fuzz::require(written.substr(134, 6) == "14:03 ", "bytes 134-139 carry the time of the exit");

  dropfiles::DoorState second;
  fuzz::fillUntouched(second);
  fuzz::require(parse(second, written), "what the writer wrote reads back");
  // The sum is formed as int and narrowed to 16 bits, so the counter wraps: 32767 + 7 is expected
  // back as -32762.
  fuzz::require(second.timeUsedToday == static_cast<int16_t>(first.timeUsedToday + 7),
                "the minutes counter grows by the adjustment");
  // The adjustment is not read from the file, so second still holds its prefill. Copying it over
  // keeps the comparison below from reporting a difference the file did not cause.
  second.timeAdjustMinutes = first.timeAdjustMinutes;
  // timeUsedToday is exempt because it has just been checked to differ by the adjustment.
  fuzz::requireSameFields(first, second, "USERS.SYS reads back as it was written",
                          {"timeUsedToday"});
  return 0;
}
