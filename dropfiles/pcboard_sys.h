#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/platform.h"

namespace dropfiles {

inline constexpr int kPcboardSysKind = 1;
inline constexpr int kUsersSysKind = 2;
inline constexpr int kPcboardDatLines = 119;

// The PCBOARD.SYS record, from the file's bytes at `path`, into the record: kind 1 takes all
// its fields, kind 2 only those USERS.SYS does not give. A file under 128 bytes throws
// TooSmallFile; an empty connection speed throws NoCaller.
void parsePcboardSys(DoorState& ds, std::string_view bytes, int kind, const std::string& path);

// PCBOARD.SYS as the door leaves it: the file's bytes as they are now with the fields the door
// owns replaced in the first record; the file is never shortened.
std::string updatedPcboardSys(const DoorState& ds, std::string_view fileBytes, int kind,
                              const std::string& path, int errorLine);

// The caller's 400-byte record of the BBS users file into the record, by kind as above.
void parseUsersFileRecord(DoorState& ds, std::string_view record, int kind);

// PCBDAT when it is set, else the PCBOARD.SYS path with "DAT" for its last three characters.
std::string pcboardDatPath(const std::string& pcboardSysPath,
                           const platform::Environment& environment);

// Line 29 of PCBOARD.DAT, the users file; the file must hold all 119 lines.
std::string usersFileFromPcboardDat(std::string_view bytes, const std::string& path);

// PCBOARD.SYS beside the USERS.SYS drop file: the drop file's path without its name.
std::string siblingPcboardSysPath(const std::string& usersSysPath);

// The steps both kinds share, on the files themselves.
void readPcboardSysFile(DoorState& ds, platform::FileSystem& files, const std::string& path,
                        int kind, int errorLine);
void findPcboardDat(DoorState& ds, platform::FileSystem& files, const std::string& pcboardSysPath,
                    const platform::Environment& environment);
void readUsersFileRecord(DoorState& ds, platform::FileSystem& files, int kind);

}  // namespace dropfiles
