#include "game/visit_files.h"

#include "bulletins/top_ten.h"
#include "game/reset.h"
#include "output/screen_control.h"
#include "platform/files.h"

namespace game {

bool isNewMonth(float roundMonth, const std::string& today) {
  return (roundMonth == 12 && today.compare(0, 2, "01") == 0) || monthOf(today) > roundMonth;
}

bool dailyMaintenance(output::Kit& kit, const std::string& today) {
  MaintenanceRecord record = readMaintenance(kit.sys.files);
  if (record.lastMaintenanceDate == today) return false;
  writeMaintenance(kit.sys.files, {today, record.roundMonth});
  writePlayers(kit.sys.files, placeholderPlayers(today));
  if (isNewMonth(record.roundMonth, today)) newMonthReset(kit, today);
  return true;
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

VisitRecord recordVisit(output::Kit& kit) {
  platform::DirectoryLock lock = lockGameDirectory(kit.sys.files);
  // A node killed in the middle of a rewrite left its temporary; no writer can be at it now.
  kit.sys.files.removeStaleTemporaries(".");
  platform::WallTime now = kit.sys.clock.now();
  std::string today = platform::dateText(now);

  VisitRecord visit;
  // sysop.cfg is read first so that a broken one stops the visit before any file is written.
  visit.config = readSysopConfig(kit.sys.files);
  bool firstOfDay = dailyMaintenance(kit, today);
  PlayerList players = firstOfDay ? placeholderPlayers(today) : readPlayers(kit.sys.files);
  logVisit(kit, today, platform::timeText(now));
  output::clearScreen(kit, 0);
  visit.admission = admitPlayer(players, kit.ds.userName, today, visit.config.playsPerDay);
  if (visit.admission == Admission::kAdmitted) writePlayers(kit.sys.files, players);
  return visit;
}

}  // namespace game
