// PCBOARD.SYS from any bytes, for both kinds that read it: the record is refused only for the
// format's reasons, each kind writes only its own fields, the writer touches no byte outside
// the fields it owns, and what it writes reads back as the same record.

#include <algorithm>

#include "dropfiles/drop_files.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/record_bytes.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "text/text_number.h"

namespace {

const char* const kPath = "PCBOARD.SYS";

// The bytes of the first record the writer may change, by kind.
bool writerOwns(size_t at, int kind) {
  // Offsets count from 0, like the index the caller passes in. A single byte is written with equal
  // ends, as {8, 8}, so both ends of a range belong to the writer.
  static constexpr fuzz::ByteRange kBoth[] = {{0, 7},   {8, 8},   {11, 11},  {12, 12},
                                              {54, 55}, {63, 64}, {109, 110}};
  if (fuzz::inRanges(at, kBoth)) return true;
  // Byte 81, for example, may change for kind 1 but must stay as read for kind 2, whose parser
  // does not fill pcboardSysText80 either.
  return kind == dropfiles::kPcboardSysKind && at >= 80 && at <= 83;
}

// False means there is no record to check, and the caller stops there. Exceptions other than
// NoCaller that leave readOrTooSmall pass through to the fuzzer.
bool parse(dropfiles::DoorState& ds, std::string_view bytes, int kind) {
  try {
    return fuzz::readOrTooSmall(bytes, dropfiles::kPcboardSysSize,
                                kind == dropfiles::kPcboardSysKind ? kPath : "PCBOARD.SYS",
                                [&] { dropfiles::parsePcboardSys(ds, bytes, kind, kPath); });
  } catch (const dropfiles::NoCaller&) {
    // The speed is taken from the raw columns 18 to 22, not from ds, so the check does not depend
    // on what the parser stored before it threw. Five blanks trim to an empty string.
    std::string speed = text::trimBlanks(bytes.substr(18, 5));
    fuzz::require(speed.empty(), "only an empty connection speed ends the door");
  }
  return false;
}

void checkRecord(const dropfiles::DoorState& ds) {
  // True is -1 in these fields, so a flag of 1 fails as well.
  for (int16_t flag :
       {ds.screenDisplayOn, ds.printerOn, ds.pageBellOn, ds.callerAlarmOn, ds.ansiColor})
    fuzz::require(flag == -1 || flag == 0, "the switches are -1 or 0");
  fuzz::require(ds.graphicsModeText == "Y" || ds.graphicsModeText == "N", "graphics is Y or N");
  // With the switches limited to -1 and 0 above, this also ties N to an ansiColor of 0.
  fuzz::require((ds.graphicsModeText == "Y") == (ds.ansiColor == -1), "Y means colour");
  fuzz::require(ds.sysopFlagText.size() <= 1, "the sysop flag is one character or none");
  // 2048 passes and 1536 fails with 512 left over; zero and negative multiples pass too.
  fuzz::require(ds.bytesAllowed % 1024 == 0, "the allowance is whole kilobytes");
  fuzz::require(ds.nodeNumber >= 0 && ds.nodeNumber <= 255, "the node is a code byte");
  fuzz::require(ds.comPortNumber >= 0 && ds.comPortNumber <= 9, "the port is one digit");
  // The other half of the check in parse: an empty speed has to end in NoCaller, never in a
  // record.
  fuzz::require(!ds.connectSpeedText.empty(), "a record that reads has a connection speed");
}

void checkKind(std::string_view bytes, int kind) {
  dropfiles::DoorState first;
  // Filling comes before parsing, so that requireWroteOnly can tell a field the parser set from
  // one it left alone.
  fuzz::fillUntouched(first);
  if (!parse(first, bytes, kind)) return;
  checkRecord(first);
  // Kind 1 may also write userPassword, minutesUsed, pcboardSysText80 and userName; the other
  // lists are the same.
  if (kind == dropfiles::kPcboardSysKind)
    fuzz::requireWroteOnly(
        first, {"connectSpeedText", "dteRateText",   "screenDisplayOn",  "printerOn",
                "pageBellOn",       "callerAlarmOn", "sysopFlagText",    "errorCorrecting",
                "graphicsModeText", "ansiColor",     "pcboardSysByte12", "userRecordNumber",
                "firstName",        "userPassword",  "logonMinuteOfDay", "minutesUsed",
                "logonTimeText",    "timeAllowed",   "bytesAllowed",     "conferenceExitedText",
                "pcboardSysText80", "userName",      "minutesLeft",      "nodeNumber",
                "comPortNumber"},
        "PCBOARD.SYS (kind 1) writes only its fields");
  else
    fuzz::requireWroteOnly(first, {"connectSpeedText", "dteRateText",      "screenDisplayOn",
                                   "printerOn",        "pageBellOn",       "callerAlarmOn",
                                   "sysopFlagText",    "errorCorrecting",  "graphicsModeText",
                                   "ansiColor",        "pcboardSysByte12", "userRecordNumber",
                                   "firstName",        "logonMinuteOfDay", "logonTimeText",
                                   "timeAllowed",      "bytesAllowed",     "conferenceExitedText",
                                   "minutesLeft",      "nodeNumber",       "comPortNumber"},
                           "PCBOARD.SYS (kind 2) writes only the fields USERS.SYS does not give");

  // The parser sets minutesLeft but not timeLeftMinutes, which would still hold its fill value.
  // Making them equal stands for a door that used no time.
  first.timeLeftMinutes = first.minutesLeft;
  const std::string written = dropfiles::updatedPcboardSys(first, bytes, kind, kPath, 0);
  fuzz::require(written.size() == bytes.size(), "the file is neither shortened nor lengthened");
  // The equal sizes just checked keep written[at] in range. Bytes past the record size must stay
  // as read for both kinds.
  for (size_t at = 0; at < bytes.size(); ++at)
    if (at >= dropfiles::kPcboardSysSize || !writerOwns(at, kind))
      fuzz::require(written[at] == bytes[at], "bytes the door does not own stay as read",
                    "byte " + std::to_string(at));

  // A fresh record with the same fill, so fields this kind does not parse still match in the
  // comparison below.
  dropfiles::DoorState second;
  fuzz::fillUntouched(second);
  fuzz::require(parse(second, written, kind), "what the writer wrote reads back");
  // Set as for the first record; otherwise the fill value would make the two differ and would go
  // into the second write.
  second.timeLeftMinutes = second.minutesLeft;
  if (kind == dropfiles::kPcboardSysKind) {
    // The four characters at 80 go back trimmed and left-justified.
    std::string text80 = text::trimBlanks(first.pcboardSysText80);
    // " AB " is trimmed to "AB" and padded to "AB  ", which is what the second read has to give.
    text80.resize(4, ' ');
    fuzz::require(second.pcboardSysText80 == text80, "bytes 80-83 go back trimmed, left-justified");
    fuzz::requireSameFields(first, second, "PCBOARD.SYS reads back as it was written",
                            {"pcboardSysText80"});
  } else {
    fuzz::requireSameFields(first, second, "PCBOARD.SYS reads back as it was written");
  }
  // The first write has already put bytes 80 to 83 in their trimmed form, so a second one from the
  // record read back must give identical bytes.
  fuzz::require(dropfiles::updatedPcboardSys(second, written, kind, kPath, 0) == written,
                "writing it again changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  // Both kinds get the same input, each with records of its own, so a refusal under one does not
  // keep the other from being checked.
  checkKind(bytes, dropfiles::kPcboardSysKind);
  checkKind(bytes, dropfiles::kUsersSysKind);
  return 0;
}
