#include "game/visit_files.h"

#include "bulletins/top_ten.h"
#include "door/delay.h"
#include "door/exit.h"
#include "game/game_file_error.h"
#include "game/high_scores.h"
#include "game/reset.h"
#include "output/error_report.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "platform/files.h"

namespace game {

bool isNewMonth(float roundMonth, const std::string& today) {
  return (roundMonth == 12 && today.compare(0, 2, "01") == 0) || monthOf(today) > roundMonth;
}

Maintenance dailyMaintenance(output::Kit& kit, const std::string& today) {
  const MaintenanceRecord record = readMaintenance(kit.sys.files);
  if (record.lastMaintenanceDate == today) return {};
  // A visit that dies before the last write leaves maint.dat as it was, and the next visit does
  // the whole maintenance again.
  Maintenance done{true, isNewMonth(record.roundMonth, today)};
  writePlayers(kit.sys.files, placeholderPlayers(today));
  if (done.newMonth) newMonthReset(kit);
  writeMaintenance(kit.sys.files, {today, done.newMonth ? monthOf(today) : record.roundMonth});
  return done;
}

std::string logLine(const std::string& userName, const std::string& today,
                    const std::string& time) {
  return bulletins::storedName(userName) + " enter the door on " + today + " at " + time + "\r\n";
}

void logVisit(output::Kit& kit, const std::string& today, const std::string& time) {
  appendGameFile(kit.sys.files, kLogFile, logLine(kit.ds.userName, today, time));
}

Admission admitPlayer(PlayerList& players, const std::string& userName, const std::string& today,
                      float playsPerDay) {
  // Full before the lookup: a caller already listed today is turned away too.
  if (players.entries.size() >= static_cast<size_t>(kRoundCapacity)) return Admission::kRoundFull;
  std::string name = storedPlayerName(userName);
  for (PlayerRecord& entry : players.entries) {
    if (entry.playerName != name || entry.playDate != today) continue;
    if (entry.playsToday >= playsPerDay) return Admission::kOutOfPlays;
    entry.playsToday += 1;
    return Admission::kAdmitted;
  }
  players.entries.push_back({name, today, 1});
  return Admission::kAdmitted;
}

namespace {

// Under the lock and without a byte to the caller. The files read before the first write
// are all the visit needs besides maint.dat and players.dat, which come next, still before
// any write: so a broken one stops the visit with nothing changed.
VisitRecord recordLocked(output::Kit& kit, bool& newMonth) {
  platform::DirectoryLock lock = lockGameDirectory(kit.sys.files);
  // A node killed in the middle of a rewrite left its temporary; no writer can be at it now.
  kit.sys.files.removeStaleTemporaries(".");
  platform::WallTime now = kit.sys.clock.now();
  std::string today = platform::dateText(now);

  VisitRecord visit;
  visit.config = readSysopConfig(kit.sys.files);
  readHighScore(kit.sys.files);
  readHighScoreDisplay(kit.sys.files);
  const Maintenance maintenance = dailyMaintenance(kit, today);
  newMonth = maintenance.newMonth;
  PlayerList players =
      maintenance.firstOfDay ? placeholderPlayers(today) : readPlayers(kit.sys.files);
  logVisit(kit, today, platform::timeText(now));
  visit.admission = admitPlayer(players, kit.ds.userName, today, visit.config.playsPerDay);
  if (visit.admission == Admission::kAdmitted) writePlayers(kit.sys.files, players);
  return visit;
}

}  // namespace

VisitRecord recordVisit(output::Kit& kit) {
  bool newMonth = false;
  VisitRecord visit = recordLocked(kit, newMonth);
  // A caller who stops reading holds up only this node: every other node's visit waits for the
  // lock, so it is never held while the caller is written to.
  if (newMonth) announceNewMonth(kit);
  output::clearScreen(kit, 0);
  return visit;
}

void turnAwayBusy(output::Kit& kit, const std::string& why) {
  output::logRefusal(kit, std::string(kLockFile) + " stayed locked for " +
                              std::to_string(kLockTimeoutSeconds) + " seconds, so " + why +
                              "; if it happens again, end the sprizzle that holds it (fuser -v " +
                              kLockFile + ")");
  output::clearScreen(kit, 0);
  output::showText(kit, "Sprizzle! is busy on another node. Please try again in a few minutes.",
                   {.bell = true, .row = 1, .column = 1, .centered = true});
  door::delaySeconds(kit, 3);
  door::exitDoor(kit, "Y");
}

}  // namespace game
