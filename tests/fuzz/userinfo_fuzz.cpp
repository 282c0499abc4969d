// USERINFO.DAT from any bytes, over the record a DOOR.SYS beside it filled: it overrides only
// its own fields, and the DOOR.SYS the door writes back carries them.

#include "dropfiles/door_sys.h"
#include "dropfiles/userinfo.h"
#include "fuzz_support.h"

namespace {

const std::string& doorSys() {
  // Built on the first call and kept for the whole run, so later inputs reuse the same text. It is
  // const and returned by reference, so one input cannot alter what the next one starts from.
  static const std::string bytes = fuzz::crlfLines({"COM0:",
                                                    "38400",
                                                    "8",
                                                    "1",
                                                    "38400",
                                                    "Y",
                                                    "N",
                                                    "Y",
                                                    "N",
                                                    "JOHN DOE",
                                                    "SPRINGFIELD, IL",
                                                    "217-555-1212",
                                                    "217-555-3434",
                                                    "SECRET",
                                                    "110",
                                                    "42",
                                                    "03/14/88",
                                                    "3600",
                                                    "60",
                                                    "GR",
                                                    "24",
                                                    "Y",
                                                    "1,2,3",
                                                    "2",
                                                    "12/31/99",
                                                    "17",
                                                    "Z",
                                                    "5",
                                                    "9",
                                                    "100",
                                                    "5000",
                                                    "01/02/60",
                                                    "C:\\BBS\\MAIN",
                                                    "C:\\BBS\\GEN",
                                                    "SYSOP NAME",
                                                    "JD",
                                                    "02:00",
                                                    "Y",
                                                    "Y",
                                                    "N",
                                                    "7",
                                                    "0",
                                                    "03/13/88",
                                                    "14:32",
                                                    "10:00",
                                                    "20",
                                                    "3",
                                                    "120",
                                                    "340",
                                                    "A COMMENT",
                                                    "4",
                                                    "6"});
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);

  // This record stays as DOOR.SYS left it. It is the reference for the field comparison below, so
  // nothing after the parse may write to it.
  dropfiles::DoorState fromDoorSys;
  fromDoorSys.dropFilePath = "DOOR.SYS";
  dropfiles::parseDoorSys(fromDoorSys, doorSys());

  // USERINFO.DAT is parsed over a copy, which starts with the DOOR.SYS values just as it would
  // when both files are present.
  dropfiles::DoorState ds = fromDoorSys;
  ds.dropFilePath = "USERINFO.DAT";
  // The trial parse works on its own copy made inside the callback. A parse that throws halfway
  // may leave a partly written record, and ds must not inherit that. A refusal ends the input
  // here.
  if (fuzz::refusedAsNoText(bytes, "USERINFO.DAT", [&] {
        dropfiles::DoorState refused = fromDoorSys;
        refused.dropFilePath = "USERINFO.DAT";
        dropfiles::parseUserInfo(refused, bytes);
      }))
    return 0;
  // No handler surrounds this second parse of the same bytes, so an exception here ends the run as
  // a failure.
  dropfiles::parseUserInfo(ds, bytes);
  fuzz::require(ds.dropFileKind == dropfiles::kUserInfoKind, "the kind is 8");
  fuzz::require(ds.errorCorrecting == 0 || ds.errorCorrecting == 1, "error correction is 1 or 0");
  // Only the upper bound is checked: "14:32" fills it with five characters, while a shorter or
  // empty text also passes.
  fuzz::require(ds.logonTimeText.size() <= 5, "the logon time is at most hh:mm");
  // The names listed are the fields allowed to differ, not fields that must: a file repeating the
  // same user name passes. The path is listed because it was set by hand above. A field that
  // parseUserInfo newly writes has to be added here.
  fuzz::requireSameFields(fromDoorSys, ds, "USERINFO.DAT overrides only its own lines",
                          {"userName", "connectSpeedText", "ansiInNgText", "errorCorrecting",
                           "logonTimeText", "logonMinuteOfDay", "minutesLeft", "aliasName",
                           "lastNewScanDate", "dropFileKind", "dropFilePath"});

  // At exit the DOOR.SYS beside it is rewritten from the record.
  ds.timeLeftMinutes = ds.minutesLeft;
  // A fresh record, so whatever is compared below can only have come through the rewritten text
  // and not from leftovers of the first DOOR.SYS.
  dropfiles::DoorState back;
  back.dropFilePath = "DOOR.SYS";
  dropfiles::parseDoorSys(back, dropfiles::doorSysBytes(ds));
  // Eight of the overridden fields are compared. connectSpeedText may differ above but is not part
  // of this round trip.
  fuzz::require(
      back.userName == ds.userName && back.ansiInNgText == ds.ansiInNgText &&
          back.errorCorrecting == ds.errorCorrecting && back.logonTimeText == ds.logonTimeText &&
          back.logonMinuteOfDay == ds.logonMinuteOfDay && back.minutesLeft == ds.minutesLeft &&
          back.aliasName == ds.aliasName && back.lastNewScanDate == ds.lastNewScanDate,
      "the rewritten DOOR.SYS carries what USERINFO.DAT gave");
  return 0;
}
