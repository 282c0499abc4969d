#pragma once

// What the league keeps in the door directory: the folder league/ with the table of the
// current month (the latest packet of each BBS in current/), last month's in last/, the
// sequence numbers seen from each member, and the bulletins made from the two tables.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "league/config.h"
#include "league/packet.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace league {

inline constexpr const char* kStateDir = "league";
inline constexpr const char* kCurrentDir = "league/current";
inline constexpr const char* kLastDir = "league/last";
inline constexpr const char* kOutDir = "league/out";
inline constexpr const char* kHeldDir = "league/held";
inline constexpr const char* kRefusedDir = "league/refused";
inline constexpr const char* kMonthFile = "league/month";
inline constexpr const char* kSequenceFile = "league/sequence";
inline constexpr const char* kSeenFile = "league/seen";
inline constexpr const char* kEpochFile = "league/epoch";
// No state file of the league's own comes near this; a larger one is read only this far.
inline constexpr size_t kMaxStateFileBytes = 65536;
inline constexpr const char* kBulletin = "league.blt";
inline constexpr const char* kLastMonthBulletin = "leaguelm.blt";

// One line a event in the league's log, each with the time; file names from the inbound are
// shown with their control characters replaced, since the sysop reads the log on a terminal.
class Log {
 public:
  Log(platform::FileSystem& files, const Config& config, const platform::Clock& clock)
      : files_(files), config_(config), clock_(clock) {}
  void line(const std::string& text) const;

 private:
  platform::FileSystem& files_;
  const Config& config_;
  const platform::Clock& clock_;
};

// At most `limit` bytes of the file: a state file is never read beyond the size it can have.
std::string readBounded(platform::FileSystem& files, const std::string& path, size_t limit);

// This BBS's epoch: the one in league/epoch, or a new one when there is none (the league
// state is new, or was lost), which is logged. Its sequence numbers count within it.
std::string ownEpoch(platform::FileSystem& files, const platform::Clock& clock, const Log& log);

// "yyyy-mm-dd hh:mm:ss"
std::string stampText(const platform::WallTime& t);
Month monthOf(const platform::WallTime& t);

// The month of the current table: this BBS's clock month, or the table's if the clock went
// back. On the first run in a new month the current table becomes last month's table.
Month openTable(platform::FileSystem& files, const platform::Clock& clock, const Log& log);

// "21-1-100.lgp", a file name for a BBS's standing.
std::string standingFileName(const Address& address);
std::vector<Packet> readTable(platform::FileSystem& files, const std::string& directory);
// The packet replaces the BBS's older standing in that table, as the signed bytes it came in.
void storeStanding(platform::FileSystem& files, const std::string& directory, const Packet& packet,
                   const std::string& bytes);

// Where a packet of a month goes, seen from the month of the current table: a packet of the
// month before goes to last month's table (a member whose clock is a day behind, or one that
// was away), one of the month after waits until that month begins here too.
enum class Place { kCurrent, kLast, kLater, kOther };
Place placeOf(platform::FileSystem& files, const Month& packetMonth, const Month& table);
// Into the current or last table; false for a place that is neither.
bool storeByMonth(platform::FileSystem& files, const Packet& packet, const Month& table,
                  const std::string& bytes);

// The last packet taken from a member: its epoch and its sequence number in it.
struct Seen {
  std::string epoch;  // empty when taken before packets had epochs
  uint64_t sequence = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::map<Address, Seen> readSeen(platform::FileSystem& files);
void writeSeen(platform::FileSystem& files, const std::map<Address, Seen>& seen);

// Both tables' bulletins, plain and ANSI, and the copies league.cfg asks for.
void writeBulletins(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                    const Month& month, const Log& log);

}  // namespace league
