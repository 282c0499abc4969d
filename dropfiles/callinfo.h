#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"

namespace dropfiles {

inline constexpr int kCallInfoKind = 4;

// A CALLINFO.BBS, from its bytes, into the record; failures name ds.dropFilePath.
void parseCallInfo(DoorState& ds, std::string_view bytes);

// All 36 lines as the door hands them back.
std::string callInfoBytes(const DoorState& ds);

}  // namespace dropfiles
