#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_state.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace dropfiles {

// The first 258-byte record of USERS.SYS, from the file's bytes, into the record.
void parseUsersSys(DoorState& ds, std::string_view bytes, const std::string& path);

// USERS.SYS as the door leaves it: its bytes as they are now with the first record's
// written-back fields replaced, `now` giving the time stamp; the file is never shortened.
std::string updatedUsersSys(const DoorState& ds, std::string_view fileBytes,
                            const platform::WallTime& now, const std::string& path);

// Kind 2, with the environment and the clock it needs.
void readUsersSys(DoorState& ds, platform::FileSystem& files,
                  const platform::Environment& environment);
void writeUsersSys(const DoorState& ds, platform::FileSystem& files, const platform::Clock& clock);

}  // namespace dropfiles
