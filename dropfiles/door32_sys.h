#pragma once

#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/line_choice.h"

namespace dropfiles {

inline constexpr int kDoor32SysKind = 10;
inline constexpr int kDoor32SysLines = 11;

// What line 1 of DOOR32.SYS says the caller is on.
inline constexpr int kDoor32Local = platform::kCommLocal;
inline constexpr int kDoor32Serial = platform::kCommSerial;
inline constexpr int kDoor32Telnet = platform::kCommTelnet;

// A DOOR32.SYS, from its bytes, into the record; `now` stands in for the logon time the format
// does not give. A file of fewer than 11 lines is Input Past End, a number the door needs that
// is not one is Illegal Function Call; both name ds.dropFilePath. The door never writes it back.
void parseDoor32Sys(DoorState& ds, std::string_view bytes, const platform::WallTime& now);
void readDoor32Sys(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock);

}  // namespace dropfiles
