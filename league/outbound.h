#pragma once

// Export: this BBS's standing as a league packet, one copy per member waiting in
// league/out/<member>/, each attached in binkd's outbound (BSO) by a line in the member's
// .flo file. binkd sends a copy and deletes it; until then it waits, whatever binkd does.

#include <string>

#include "league/config.h"
#include "league/packet.h"
#include "league/state.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace league {

// The outbound files of a member as binkd names them: the .flo and its busy flag.
struct FloFiles {
  std::string directory;
  std::string flo;
  std::string busy;
};
FloFiles floFiles(const Config& config, const Address& member);

// The standing of this BBS now: its top ten with the month of its round, its all-time high.
Packet ownStanding(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                   uint64_t sequence);

// Writes and queues a new packet for every member, and keeps it in this BBS's own table.
void exportStanding(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                    const Month& table, const Log& log);

// Attaches every waiting copy that no .flo line names yet. A member whose outbound binkd has
// flagged busy is left for the next run.
void attachWaiting(platform::FileSystem& files, const Config& config, const Log& log);

}  // namespace league
