// CALLINFO.BBS from any bytes: read or refused as too small, only its fields written, the
// optional lines leaving fields as they were, and the 36 lines the writer makes read back as
// the same record.

#include "dropfiles/callinfo.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/line_file.h"
#include "fuzz_support.h"

namespace {

// Checks the CALLINFO.BBS reader and writer against each other on arbitrary input. The bytes are
// parsed into a record whose fields were first filled with marker values, so a field the reader
// has no business with shows up as changed. That record is then written out, parsed into a second
// record filled the same way, and both the records and a second writing must agree. Input refused
// by the first parse ends the run there.
const char* const kPath = "CALLINFO.BBS";

// Returns false when the bytes were refused. The path is set here, before reading, so both records
// carry the same one; that is also why dropFilePath is among the fields allowed to change.
bool parse(dropfiles::DoorState& ds, std::string_view bytes) {
  ds.dropFilePath = kPath;
  return fuzz::readOrTooSmall(bytes, 12, kPath, [&] { dropfiles::parseCallInfo(ds, bytes); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  dropfiles::DoorState first;
  fuzz::fillUntouched(first);
  if (!parse(first, bytes)) return 0;
  // The list says what may change, not what must: a listed field can still hold its marker when
  // its optional line is empty.
  fuzz::requireWroteOnly(first, {"userName",          "connectSpeedText",
                                 "callingFrom",       "securityLevel",
                                 "minutesLeft",       "graphicsModeText",
                                 "ansiColor",         "userPassword",
                                 "userRecordNumber",  "minutesUsed",
                                 "callInfoLine10",    "callInfoLogonText",
                                 "logonTimeText",     "logonMinuteOfDay",
                                 "conferencesText",   "filesToday",
                                 "dailyDownloadMaxK", "dailyDownloadK",
                                 "callInfoLine16",    "homePhone",
                                 "callInfoDateText",  "lastCallDate",
                                 "expertModeText",    "defaultProtocolText",
                                 "lastNewScanDate",   "timesOn",
                                 "pageLength",        "callInfoLine24",
                                 "totalUploads",      "totalDownloads",
                                 "callInfoLine27",    "callInfoLocalText",
                                 "comPortText",       "comPortNumber",
                                 "birthDateText",     "dteRateText",
                                 "callInfoLine32",    "errorCorrectionText",
                                 "errorCorrecting",   "callInfoLine34",
                                 "nodeNumber",        "callInfoLine36",
                                 "screenDisplayOn",   "dropFileKind",
                                 "dropFilePath"},
                         "CALLINFO.BBS writes only the fields of its lines");
  fuzz::require(first.dropFileKind == dropfiles::kCallInfoKind, "the kind is 4");
  fuzz::require(first.nodeNumber >= 1, "the node is at least 1");
  fuzz::require(first.comPortNumber >= 0 && first.comPortNumber <= 4, "the port is 0 to 4");
  // Checked in one direction only: a record with a port may have any speed text.
  if (first.comPortNumber == 0)
    fuzz::require(first.connectSpeedText == "LOCAL", "no port is local");
  fuzz::require(first.logonTimeText.size() <= 5, "the logon time is at most hh:mm");
  fuzz::require(first.lastCallDate.size() <= 8 && first.lastCallDate.find('/') == std::string::npos,
                "the last call is the date's first eight characters with - for /");

  // Lines 31 to 36 are optional: an empty one leaves its field as it was.
  const dropfiles::LineTable lines =
      dropfiles::parseLines(bytes, 36, dropfiles::AtEnd::kStop, kPath, 0);
  if (lines[31].empty())
    fuzz::require(first.dteRateText == fuzz::kUntouchedText, "line 31 is optional");
  if (lines[33].empty())
    fuzz::require(first.errorCorrectionText == fuzz::kUntouchedText &&
                      first.errorCorrecting == fuzz::kUntouchedNumber,
                  "line 33 is optional");

  // The reader sets minutesLeft but not timeLeftMinutes, which would otherwise still hold its
  // marker when the record is written.
  first.timeLeftMinutes = first.minutesLeft;
  const std::string written = dropfiles::callInfoBytes(first);
  // An exact count also catches a field that carries a line end of its own, which would push every
  // later line down by one.
  fuzz::require(fuzz::occurrences(written, "\r\n") == 36, "the writer writes 36 lines");

  dropfiles::DoorState second;
  fuzz::fillUntouched(second);
  // The writer's output must never be refused, however odd the input that filled the record.
  fuzz::require(parse(second, written), "what the writer wrote reads back");
  // The same copy as for the first record; without it the comparison below would set the minutes
  // against a marker.
  second.timeLeftMinutes = second.minutesLeft;
  fuzz::requireSameFields(first, second, "CALLINFO.BBS reads back as it was written");
  // The fuzzer's own bytes are not compared, since different input may read as the same record.
  // Only the written form has to be stable.
  fuzz::require(dropfiles::callInfoBytes(second) == written,
                "writing it again gives the same bytes");
  return 0;
}
