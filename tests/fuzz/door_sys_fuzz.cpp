// DOOR.SYS from any bytes: the reader either fills the record or refuses the file the kit's way,
// writes only the fields of its 52 lines, and what the writer makes of the record reads back
// as the same record.

#include "dropfiles/door_sys.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"

namespace {

const char* const kPath = "DOOR.SYS";

bool isFlag(int16_t value) { return value == -1 || value == 0; }

// False when the file is refused; a refusal must be for the reasons the format gives.
bool parse(dropfiles::DoorState& ds, std::string_view bytes) {
  ds.dropFilePath = kPath;
  try {
    return fuzz::readOrTooSmall(bytes, dropfiles::kDoorSysMinimumBytes, kPath,
                                [&] { dropfiles::parseDoorSys(ds, bytes); });
  } catch (const errors::KitError& e) {
    fuzz::require(e.errorNumber() == errors::kInputPastEnd, "a short DOOR.SYS is Input Past End",
                  e.what());
    fuzz::require(e.path() == kPath, "the run-time failure names the file");
  }
  return false;
}

void checkRecord(const dropfiles::DoorState& ds) {
  fuzz::require(ds.dropFileKind == dropfiles::kDoorSysKind, "the kind is 3");
  fuzz::require(ds.comPortNumber >= 0 && ds.comPortNumber <= 4, "the port is 0 to 4");
  if (ds.comPortNumber == 0)
    fuzz::require(ds.connectSpeedText == "LOCAL", "no port means a local call");
  else
    fuzz::require(ds.connectSpeedText == ds.baudText, "a port keeps the speed of line 2");
  fuzz::require(isFlag(ds.screenDisplayOn) && isFlag(ds.printerOn) && isFlag(ds.pageBellOn) &&
                    isFlag(ds.callerAlarmOn) && isFlag(ds.ansiColor),
                "the switches are -1 or 0");
  fuzz::require(ds.errorCorrecting == 0 || ds.errorCorrecting == 1, "error correction is 1 or 0");
  for (const std::string* text : {&ds.userName, &ds.comPortText, &ds.userComment, &ds.sysopName})
    fuzz::require(text->empty() || (text->front() != ' ' && text->back() != ' '),
                  "lines are stored without blanks at their ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);

  dropfiles::DoorState first;
  fuzz::fillUntouched(first);
  if (!parse(first, bytes)) return 0;
  checkRecord(first);
  fuzz::requireWroteOnly(first, {"comPortText",        "comPortNumber",    "baudText",
                                 "connectSpeedText",   "dataBits",         "nodeNumber",
                                 "dteRateText",        "screenDisplayOn",  "printerOn",
                                 "pageBellOn",         "callerAlarmOn",    "userName",
                                 "callingFrom",        "homePhone",        "dataPhone",
                                 "userPassword",       "securityLevel",    "timesOn",
                                 "lastCallDate",       "secondsLeftText",  "minutesLeft",
                                 "graphicsModeText",   "ansiColor",        "pageLength",
                                 "expertModeText",     "conferencesText",  "conferenceExitedText",
                                 "expirationDateText", "userRecordNumber", "defaultProtocolText",
                                 "totalUploads",       "totalDownloads",   "dailyDownloadK",
                                 "dailyDownloadMaxK",  "birthDateText",    "mainDirPath",
                                 "genDirPath",         "sysopName",        "aliasName",
                                 "eventTimeText",      "errorCorrecting",  "ansiInNgText",
                                 "recordLockingText",  "defaultColor",     "timeCredits",
                                 "lastNewScanDate",    "logonTimeText",    "logonMinuteOfDay",
                                 "lastCallTimeText",   "maxDailyFiles",    "filesToday",
                                 "totalKUploaded",     "totalKDownloaded", "userComment",
                                 "doorsOpened",        "messagesLeft",     "dropFileKind",
                                 "dropFilePath"},
                         "DOOR.SYS writes only the fields of its lines");

  // Line 17 is rewritten as mm-dd-yy from its first two, its 4th and 5th and its last two
  // characters; a date of fewer than five characters does not survive that twice.
  const dropfiles::LineTable lines =
      dropfiles::parseLines(bytes, dropfiles::kDoorSysLines, dropfiles::AtEnd::kFail, kPath, 0);
  const bool dateKeepsItsForm = lines[17].size() >= 5;

  // The door hands back the minutes left as they stand; unchanged here.
  first.timeLeftMinutes = first.minutesLeft;
  const std::string written = dropfiles::doorSysBytes(first);
  fuzz::require(fuzz::occurrences(written, "\r\n") == 52, "the writer writes 52 lines");

  dropfiles::DoorState second;
  fuzz::fillUntouched(second);
  fuzz::require(parse(second, written), "what the writer wrote reads back");
  second.timeLeftMinutes = second.minutesLeft;
  if (dateKeepsItsForm) {
    fuzz::requireSameFields(first, second, "DOOR.SYS reads back as the record it was written from");
    fuzz::require(dropfiles::doorSysBytes(second) == written,
                  "writing it again gives the same bytes");
  } else {
    fuzz::requireSameFields(first, second, "DOOR.SYS reads back as the record it was written from",
                            {"lastCallDate"});
  }
  return 0;
}
