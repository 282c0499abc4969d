// GTUSER.BBS from any bytes: one line of blank-separated fields, read or refused as Input Past
// End; the level follows the first character, the name its two parts, and the minutes left
// are the smaller limit less the minutes since the logon.

#include <algorithm>

#include "dropfiles/gtuser.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "text/text_number.h"

namespace {
const char* const kPath = "GTUSER.BBS";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  // The clock from the input's last byte, so logons on either side of midnight are tried.
  const int hour = size > 0 ? data[size - 1] % 24 : 14;
  const platform::WallTime now{1994, 7, 4, hour, 3, 22, 0};

  dropfiles::DoorState ds;
  fuzz::fillUntouched(ds);
  ds.dropFilePath = kPath;
  try {
    dropfiles::parseGtUser(ds, bytes, now);
  } catch (const errors::KitError& e) {
    fuzz::require(e.errorNumber() == errors::kInputPastEnd, "a short GTUSER.BBS is Input Past End");
    fuzz::require(e.path() == kPath, "the failure names the file");
    return 0;
  }
  fuzz::requireWroteOnly(
      ds,
      {"securityLevel", "firstName", "lastName", "userName", "dteRateText", "connectSpeedText",
       "ansiColor", "lastCallDate", "logonTimeText", "logonMinuteOfDay", "minutesLeft",
       "screenDisplayOn", "dropFileKind", "dropFilePath"},
      "GTUSER.BBS writes only the fields of its line");

  const std::string line = dropfiles::parseLines(bytes, 1, dropfiles::AtEnd::kFail, kPath, 0)[1];
  fuzz::require(std::count(line.begin(), line.end(), ' ') >= 9,
                "a line that reads has nine blanks");
  fuzz::require(ds.securityLevel == dropfiles::gtUserSecurityLevel(line[0]),
                "the level comes from the first character");
  fuzz::require(ds.securityLevel >= 1 && ds.securityLevel <= 63, "the level is 1 to 63");
  fuzz::require(ds.lastName != ";", "a last name of ; is a blank");
  fuzz::require(ds.userName == ds.firstName + " " + ds.lastName, "the name is its two parts");
  fuzz::require(ds.logonTimeText == line.substr(line.size() - 5), "the line ends with the logon");
  fuzz::require(ds.dropFileKind == dropfiles::kGtUserKind && ds.screenDisplayOn == -1,
                "kind 9 and the local screen on");

  // Whatever the clock, the minutes since the logon lie within one day.
  const int logon = ds.logonMinuteOfDay;
  if (logon >= 0 && logon < 1440) {
    ds.minutesLeft = 0;
    dropfiles::DoorState later = ds;
    dropfiles::parseGtUser(ds, bytes, now);
    const platform::WallTime atLogon{1994, 7, 4, logon / 60, logon % 60, 0, 0};
    dropfiles::parseGtUser(later, bytes, atLogon);
    const int spent = later.minutesLeft - ds.minutesLeft;
    if (later.minutesLeft > INT16_MIN + 1440 && later.minutesLeft < INT16_MAX)
      fuzz::require(spent >= 0 && spent < 1440, "the minutes since the logon lie within a day",
                    std::to_string(spent));
  }
  return 0;
}
