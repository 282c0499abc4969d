// SFDOORS.DAT from any bytes: always read (missing lines are empty), only its fields written,
// the logon shown as h:m of its seconds, and the 32 lines the writer makes read back as the
// same record.

#include "dropfiles/sfdoors.h"
#include "fuzz_support.h"
#include "platform/clock.h"

namespace {

const char* const kPath = "SFDOORS.DAT";
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

void parse(dropfiles::DoorState& ds, std::string_view bytes) {
  ds.dropFilePath = kPath;
  dropfiles::parseSfDoors(ds, bytes, kNow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  dropfiles::DoorState refused;
  if (fuzz::refusedAsNoText(bytes, kPath, [&] { parse(refused, bytes); })) return 0;

  dropfiles::DoorState untouched;
  fuzz::fillUntouched(untouched);
  parse(untouched, bytes);
  fuzz::requireWroteOnly(
      untouched, {"screenDisplayOn", "lastCallDate",     "logonTimeText",   "logonMinuteOfDay",
                  "timesOn",         "userRecordNumber", "userName",        "userPassword",
                  "firstName",       "connectSpeedText", "comPortNumber",   "minutesLeft",
                  "sfDoorsLine8",    "sfDoorsLine9",     "sfDoorsAnsiText", "ansiColor",
                  "ansiTerminal",    "securityLevel",    "totalUploads",    "totalDownloads",
                  "timeAllowed",     "logonSecondOfDay", "sfDoorsLine16",   "sfDoorsLine17",
                  "sfDoorsLine18",   "sfDoorsLine19",    "sfDoorsLine20",   "errorCorrecting",
                  "sfDoorsLine22",   "sfDoorsLine23",    "nodeNumber",      "sfDoorsLine25",
                  "filesToday",      "dailyDownloadK",   "totalKUploaded",  "totalKDownloaded",
                  "homePhone",       "callingFrom",      "dropFileKind",    "dropFilePath"},
      "SFDOORS.DAT writes only the fields of its lines");

  // The writer turns a flag left as it was into TRUE or FALSE, so the round trip starts, as the
  // door does, from a zeroed record.
  dropfiles::DoorState first;
  parse(first, bytes);
  fuzz::require(first.dropFileKind == dropfiles::kSfDoorsKind && first.timesOn == 1 &&
                    first.screenDisplayOn == -1,
                "kind 7, one call, the local screen on");
  fuzz::require(first.lastCallDate == "07-04-94", "the last call is today");
  fuzz::require(first.logonMinuteOfDay == 843, "the logon minute is the door's start");
  fuzz::require(first.logonTimeText == std::to_string(first.logonSecondOfDay / 3600) + ":" +
                                           std::to_string(first.logonSecondOfDay % 3600 / 60),
                "the logon shows as h:m of its seconds");
  fuzz::require(!first.connectSpeedText.empty(), "an empty speed is a local call");

  first.timeLeftMinutes = first.minutesLeft;
  const std::string written = dropfiles::sfDoorsBytes(first);
  fuzz::require(fuzz::occurrences(written, "\r\n") == 32, "the writer writes 32 lines");

  dropfiles::DoorState second;
  parse(second, written);
  second.timeLeftMinutes = second.minutesLeft;
  fuzz::requireSameFields(first, second, "SFDOORS.DAT reads back as it was written");
  fuzz::require(dropfiles::sfDoorsBytes(second) == written,
                "writing it again gives the same bytes");
  return 0;
}
