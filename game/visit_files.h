#pragma once

#include <string>

#include "game/game_files.h"
#include "output/kit.h"

namespace game {

// The visit's work on the game files, from the daily maintenance to the admission.

enum class Admission { kAdmitted, kOutOfPlays, kRoundFull };

// A new monthly round starts when the round's month is 12 and today's is "01", or when today's
// month is greater than the round's.
bool isNewMonth(float roundMonth, const std::string& today);

struct Maintenance {
  bool firstOfDay = false;
  bool newMonth = false;
};

// The first visit of a day re-initialises the player list and, in a new month, starts a new
// round; maint.dat is written last, as the record that both were done. The caller holds the
// directory lock.
Maintenance dailyMaintenance(output::Kit& kit, const std::string& today);

// "JOHN SMITH enter the door on 07-04-1994 at 14:03:22" and CR LF.
std::string logLine(const std::string& userName, const std::string& today, const std::string& time);
void logVisit(output::Kit& kit, const std::string& today, const std::string& time);

// Admits the caller against today's list in memory: a known caller's plays are counted, a new
// caller is appended; nothing changes on a refusal.
Admission admitPlayer(PlayerList& players, const std::string& userName, const std::string& today,
                      float playsPerDay);

struct VisitRecord {
  SysopConfig config;
  Admission admission = Admission::kRoundFull;
};

// Maintenance, log line, settings and admission, as one step under the game directory's lock
// so that nodes visiting at the same moment are all recorded; then the new month's notice and
// the screen clear, with the lock released. Every game file the visit needs is read and checked
// before it writes any.
VisitRecord recordVisit(output::Kit& kit);

// The lock stayed taken: the sysop learns of it in GTWICK.ERR, the caller is told why and sent
// back to the BBS with the drop file written back. Never returns.
[[noreturn]] void turnAwayBusy(output::Kit& kit, const std::string& why);

}  // namespace game
