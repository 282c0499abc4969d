#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace dropfiles {

inline constexpr int kSfDoorsKind = 7;

// An SFDOORS.DAT, from its bytes, into the record; `now` stands in for the last call and the
// logon, which the format does not give as such.
void parseSfDoors(DoorState& ds, std::string_view bytes, const platform::WallTime& now);

// All 32 lines as the door hands them back.
std::string sfDoorsBytes(const DoorState& ds);

// The file at ds.dropFilePath, with `now` from the clock.
void readSfDoors(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock);

}  // namespace dropfiles
