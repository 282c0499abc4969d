// CHAIN.TXT from any bytes: always read (missing lines are empty), only its fields written, the
// time values whole minutes of the seconds given, and reading twice the same as reading once.

#include "dropfiles/chain_txt.h"
#include "dropfiles/line_file.h"
#include "fuzz_support.h"
#include "text/text_number.h"

namespace {
// Checks the CHAIN.TXT reader by splitting the same bytes into lines separately and comparing the
// record with what those lines call for. A trial parse first sorts out input that is refused as no
// text. Accepted input is parsed again into a record filled with markers, which the checks then
// use, and at last once more over a copy of that record.
const char* const kPath = "CHAIN.TXT";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  // The trial has a record of its own, so nothing it leaves behind can reach the one being
  // checked.
  dropfiles::DoorState refused;
  if (fuzz::refusedAsNoText(bytes, kPath, [&] {
        refused.dropFilePath = kPath;
        dropfiles::parseChainTxt(refused, bytes);
      }))
    return 0;
  dropfiles::DoorState ds;
  fuzz::fillUntouched(ds);
  ds.dropFilePath = kPath;
  dropfiles::parseChainTxt(ds, bytes);

  const dropfiles::LineTable lines =
      dropfiles::parseLines(bytes, 29, dropfiles::AtEnd::kStop, kPath, 0);
  const bool ansi = text::contains(lines[14], "1");
  if (ansi)
    fuzz::requireWroteOnly(
        ds, {"userRecordNumber", "aliasName",        "userName",        "lastCallDate",
             "pageLength",       "securityLevel",    "ansiColor",       "minutesLeft",
             "baudLineText",     "connectSpeedText", "comPortNumber",   "dropBbsName",
             "logonSecondOfDay", "minutesUsed",      "totalKUploaded",  "totalUploads",
             "totalKDownloaded", "totalDownloads",   "screenDisplayOn", "nodeNumber",
             "dropFileKind",     "dropFilePath"},
        "CHAIN.TXT writes only the fields of its lines");
  else
    fuzz::requireWroteOnly(
        ds, {"userRecordNumber", "aliasName",       "userName",     "lastCallDate",
             "pageLength",       "securityLevel",   "minutesLeft",  "baudLineText",
             "connectSpeedText", "comPortNumber",   "dropBbsName",  "logonSecondOfDay",
             "minutesUsed",      "totalKUploaded",  "totalUploads", "totalKDownloaded",
             "totalDownloads",   "screenDisplayOn", "nodeNumber",   "dropFileKind",
             "dropFilePath"},
        "CHAIN.TXT leaves the colour alone unless line 14 holds a 1");
  fuzz::require(!ansi || ds.ansiColor == -1, "a 1 in line 14 means colour");
  fuzz::require(ds.dropFileKind == 5 && ds.nodeNumber == 1 && ds.screenDisplayOn == -1,
                "kind 5, node 1, the local screen on");
  // KB counts anywhere in the line, so "KB" and "xKBx" both give LOCAL, while other text is kept
  // exactly as it stands.
  fuzz::require(ds.connectSpeedText == (text::contains(lines[20], "KB") ? "LOCAL" : lines[20]),
                "KB in line 20 is a local call, anything else its speed");

  // Seconds become whole minutes, the remainder dropped, toward zero.
  for (int line : {16, 25}) {
    // For example, 150 seconds give 2 minutes and -90 give -1.
    const int32_t seconds = text::textToInt32(lines[line]);
    const int16_t minutes = line == 16 ? ds.minutesLeft : ds.minutesUsed;
    // The seconds are 32-bit but the minutes only 16-bit. Up to 1966079 seconds still give 32767
    // minutes; from 1966080 on the result does not fit, and nothing is required of it.
    if (seconds / 60 >= INT16_MIN && seconds / 60 <= INT16_MAX)
      fuzz::require(minutes == seconds / 60, "seconds are whole minutes",
                    "line " + std::to_string(line));
  }

  // The copy starts from the values already read, not from markers, so a reader that added to a
  // total instead of setting it would differ here.
  dropfiles::DoorState again = ds;
  dropfiles::parseChainTxt(again, bytes);
  fuzz::requireSameFields(ds, again, "reading CHAIN.TXT twice is reading it once");
  return 0;
}
