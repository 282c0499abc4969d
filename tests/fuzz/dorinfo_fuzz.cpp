// DORINFOx.DEF from any bytes: read or refused as too small, only its fields written, the node
// taken from the name, and the 12 or 13 lines the writer makes read back as the same record.

#include "dropfiles/dorinfo.h"
#include "dropfiles/drop_files.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/clock.h"

namespace {

// The 3 in the name is the node number checked below; the two change together.
const char* const kPath = "C:\\BBS\\DORINFO3.DEF";
// A fixed clock, so that reading the file back gives the same logon time and the records can
// agree.
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

// The path goes in first, as the node comes from it and fillUntouched overwrites it. False means a
// refusal the rules allow: too small with fewer than 12 bytes, or damaged text.
bool parse(dropfiles::DoorState& ds, std::string_view bytes) {
  ds.dropFilePath = kPath;
  return fuzz::readOrTooSmall(bytes, 12, kPath, [&] { dropfiles::parseDorInfo(ds, bytes, kNow); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  dropfiles::DoorState first;
  fuzz::fillUntouched(first);
  if (!parse(first, bytes)) return 0;
  // Has to run before localMode and timeLeftMinutes are set below: they are not in this list and
  // would be reported as written by the reader.
  fuzz::requireWroteOnly(
      first,
      {"dropBbsName",   "sysopFirstName",   "sysopLastName",     "comPortText",     "comPortNumber",
       "baudLineText",  "connectSpeedText", "recordLockingText", "firstName",       "lastName",
       "userName",      "callingFrom",      "graphicsModeText",  "ansiColor",       "securityLevel",
       "minutesLeft",   "dorInfoLine13",    "nodeNumber",        "screenDisplayOn", "dteRateText",
       "logonTimeText", "logonMinuteOfDay", "timesOn",           "lastCallDate",    "dropFileKind",
       "dropFilePath"},
      "DORINFOx.DEF writes only the fields of its lines");
  fuzz::require(first.dropFileKind == dropfiles::kDorInfoKind, "the kind is 6");
  fuzz::require(first.nodeNumber == 3, "the node is the x of DORINFOx.DEF");
  // Holds for COM0 as well, so a local call shows in the port's text and speed and not in its
  // number.
  fuzz::require(first.comPortNumber >= 1 && first.comPortNumber <= 4, "the port is 1 to 4");
  fuzz::require(first.userName == first.firstName + " " + first.lastName,
                "the name is the first and last names");
  // kNow is 14:03, and 14 * 60 + 3 = 843.
  fuzz::require(first.logonTimeText == "14:03" && first.logonMinuteOfDay == 843,
                "the door's start stands in for the logon");
  fuzz::require(first.dteRateText == first.connectSpeedText,
                "the port speed is the connection speed");
  if (first.comPortText == "COM0")
    fuzz::require(first.connectSpeedText == "LOCAL", "COM0 is a local call");

  // Written back as a remote call; a local one is checked on its own below.
  first.localMode = 0;
  first.timeLeftMinutes = first.minutesLeft;
  const std::string written = dropfiles::dorInfoBytes(first);
  const size_t lines = fuzz::occurrences(written, "\r\n");
  fuzz::require(lines == (first.dorInfoLine13.empty() ? 12u : 13u),
                "12 lines, and a 13th when there is one to keep");

  // Filled like the first, so that fields the reader leaves alone hold the same values in both
  // records; the two set by hand there are set by hand here too.
  dropfiles::DoorState second;
  fuzz::fillUntouched(second);
  fuzz::require(parse(second, written), "what the writer wrote reads back");
  second.localMode = 0;
  second.timeLeftMinutes = second.minutesLeft;
  fuzz::requireSameFields(first, second, "DORINFOx.DEF reads back as it was written");
  fuzz::require(dropfiles::dorInfoBytes(second) == written,
                "writing it again gives the same bytes");

  // Only this flag changes, so whatever port the input named has to come back as COM0. The third
  // record is not filled, since just two of its fields are looked at.
  first.localMode = 1;
  const std::string local = dropfiles::dorInfoBytes(first);
  dropfiles::DoorState third;
  fuzz::require(parse(third, local), "a local call's file reads back");
  fuzz::require(third.comPortText == "COM0" && third.connectSpeedText == "LOCAL",
                "a local call goes back as COM0");
  return 0;
}
