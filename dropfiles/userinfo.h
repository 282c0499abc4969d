#pragma once

#include <string_view>

#include "dropfiles/door_state.h"

namespace dropfiles {

inline constexpr int kUserInfoKind = 8;

// A USERINFO.DAT, from its bytes, over the record the DOOR.SYS beside it filled.
void parseUserInfo(DoorState& ds, std::string_view bytes);

}  // namespace dropfiles
