// DOOR32.SYS from any bytes: read, or refused as damaged (Input Past End or Illegal Function
// Call, naming the file), only its fields written, the caller's line one of the three kinds,
// and the name the handle, else the real name, never empty.

#include "dropfiles/door32_sys.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/clock.h"

namespace {

const char* const kPath = "DOOR32.SYS";
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  dropfiles::DoorState ds;
  fuzz::fillUntouched(ds);
  ds.dropFilePath = kPath;
  try {
    dropfiles::parseDoor32Sys(ds, bytes, kNow);
  } catch (const errors::KitError& e) {
    fuzz::require(
        e.errorNumber() == errors::kInputPastEnd || e.errorNumber() == errors::kIllegalFunctionCall,
        "a damaged DOOR32.SYS is Input Past End or Illegal Function Call");
    fuzz::require(e.path() == kPath, "the report names the file");
    return 0;
  }
  fuzz::requireWroteOnly(
      ds, {"commType",        "commHandle",    "comPortNumber",    "baudText",  "connectSpeedText",
           "dteRateText",     "dropBbsName",   "userRecordNumber", "aliasName", "userName",
           "securityLevel",   "minutesLeft",   "graphicsModeText", "ansiColor", "nodeNumber",
           "screenDisplayOn", "logonTimeText", "logonMinuteOfDay", "timesOn",   "lastCallDate",
           "dropFileKind",    "dropFilePath"},
      "DOOR32.SYS writes only the fields of its lines");
  fuzz::require(ds.dropFileKind == dropfiles::kDoor32SysKind, "the kind is 10");
  fuzz::require(ds.commType >= 0 && ds.commType <= 2, "the comm type is 0, 1 or 2");
  fuzz::require(ds.comPortNumber == 1, "the caller's line is port 1");
  fuzz::require((ds.commType == dropfiles::kDoor32Local) == (ds.connectSpeedText == "LOCAL"),
                "comm type 0, and only it, is a local call");
  fuzz::require(ds.nodeNumber >= 1, "the node is 1 or more");
  fuzz::require(!ds.userName.empty(), "the caller has a name");
  const dropfiles::LineTable lines =
      dropfiles::parseLines(bytes, 11, dropfiles::AtEnd::kStop, kPath, 0);
  fuzz::require(ds.userName == (lines[7].empty() ? lines[6] : lines[7]),
                "the name is the handle, else the real name");
  return 0;
}
