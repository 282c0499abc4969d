#pragma once

// Import: the league packets binkd received, from the secure inbound and the members' own
// boxes only, each checked, merged into the tables and deleted; every refusal is one line in
// the log naming the file.

#include <string>

#include "league/config.h"
#include "league/state.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace league {

// A name binkd may have given a league packet: *.lgp, or *.lgp.N when a file of that name was
// already waiting. Case is not looked at, for a binkd that changes it.
bool isPacketName(const std::string& name);

struct ImportCounts {
  int imported = 0;
  int refused = 0;
  int duplicates = 0;
  int held = 0;
};

ImportCounts importPackets(platform::FileSystem& files, const Config& config, const Month& table,
                           const Log& log);

}  // namespace league
