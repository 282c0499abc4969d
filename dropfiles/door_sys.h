#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"

namespace dropfiles {

inline constexpr int kDoorSysKind = 3;
inline constexpr int kDoorSysLines = 52;
inline constexpr size_t kDoorSysMinimumBytes = 12;

// A DOOR.SYS, from its bytes, into the record; failures name ds.dropFilePath.
void parseDoorSys(DoorState& ds, std::string_view bytes);

// The 52 lines the door hands back at exit.
std::string doorSysBytes(const DoorState& ds);

}  // namespace dropfiles
