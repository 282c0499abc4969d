#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/files.h"

namespace dropfiles {

inline constexpr int kUserInfoKind = 8;

// A USERINFO.DAT, from its bytes, over the record the DOOR.SYS beside it filled.
void parseUserInfo(DoorState& ds, std::string_view bytes);

// The DOOR.SYS in USERINFO.DAT's directory: the path without its last 12 characters.
std::string doorSysBesideUserInfo(const std::string& userInfoPath);

// DOOR.SYS beside the USERINFO.DAT at ds.dropFilePath, read or written in its place; the BBS
// reads the companion back, not USERINFO.DAT itself. ds.savedDropFilePath keeps the
// USERINFO.DAT path, which ds.dropFilePath holds again once the file is done.
void readDoorSysBesideUserInfo(DoorState& ds, platform::FileSystem& files);
void writeDoorSysBesideUserInfo(DoorState& ds, platform::FileSystem& files);

}  // namespace dropfiles
