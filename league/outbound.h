#pragma once

// Export: this BBS's standing as a league packet, one copy per member waiting in
// league/out/<member>/, each attached in binkd's outbound (BSO) by a line in the member's
// .flo file. binkd sends a copy and deletes it; until then it waits, whatever binkd does.

#include <string>

#include "league/config.h"
#include "platform/host.h"
#include "league/packet.h"
#include "league/signing.h"
#include "league/state.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace league {

// The outbound files of a member as binkd names them: the .flo, its busy flag and the flag
// binkd holds while it calls that member.
struct FloFiles {
  std::string directory;
  std::string flo;
  std::string busy;
  std::string call;
};
FloFiles floFiles(const Config& config, const Address& member);

// The standing of this BBS now: its top ten with the month of its round, its all-time high.
Packet ownStanding(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                   uint64_t sequence);

// Numbers and signs the standing, writes a copy for every member into league/out/ and keeps it
// in this BBS's own table. Attaching the copies is left to attachWaiting.
void exportStanding(platform::FileSystem& files, const Config& config, const Month& table,
                    const Log& log, Packet standing, const std::string& epoch,
                    const SecretKey& secret);

// Attaches every waiting copy that no .flo line names yet. A member whose outbound binkd has
// flagged busy is left for the next run; a flag whose process is gone is stale and removed.
void attachWaiting(platform::FileSystem& files, platform::Host& host, const Config& config, const Log& log);

// Removes the busy and call flags in the outbound folders of the members whose process is not
// running, as a killed binkd or league run leaves them; the count removed.
int clearStaleFlags(platform::FileSystem& files, const platform::Host& host, const Config& config,
                    const Log& log);

}  // namespace league
