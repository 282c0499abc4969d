#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace dropfiles {

inline constexpr int kDorInfoKind = 6;

// A DORINFOx.DEF, from its bytes, into the record; the logon is taken to be `now`, when the
// door starts. The node is the x of ds.dropFilePath.
void parseDorInfo(DoorState& ds, std::string_view bytes, const platform::WallTime& now);

// Its 12 lines, and the 13th when there is one to keep.
std::string dorInfoBytes(const DoorState& ds);

// The file at ds.dropFilePath, with `now` from the clock.
void readDorInfo(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock);

}  // namespace dropfiles
