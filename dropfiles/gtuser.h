#pragma once

#include <string_view>

#include "dropfiles/door_state.h"
#include "dropfiles/line_file.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace dropfiles {

inline constexpr int kGtUserKind = 9;

// A GTUSER.BBS line, from the file's bytes, into the record; `now` counts the minutes the
// caller has spent since the logon. The file is never written back.
void parseGtUser(DoorState& ds, std::string_view bytes, const platform::WallTime& now);

// The level a GTUSER.BBS security character stands for.
int32_t gtUserSecurityLevel(char c);

// The file at ds.dropFilePath, with `now` from the clock.
void readGtUser(DoorState& ds, platform::FileSystem& files, const platform::Clock& clock);

// GTUSER.BBS names no port or node, so lines 5 and 6 of the door's configuration file do; a
// port or node below 1 (or none given) is 1.
void takeGtUserPortAndNode(DoorState& ds, const LineTable& configuration);

}  // namespace dropfiles
