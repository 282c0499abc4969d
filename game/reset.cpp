#include "game/reset.h"

#include "game/game_files.h"
#include "game/high_scores.h"
#include "game/item_reader.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "output/writer.h"
#include "platform/files.h"

namespace game {

namespace {

void say(output::Kit& kit, const std::string& message) {
  output::writeLocal(kit, output::LocalSteps().text(message + "\r\n"));
}

// A missing file is no error and only gets a notice on the local console.
void deleteGameFile(output::Kit& kit, const std::string& name) {
  if (!removeGameFile(kit.sys.files, name)) say(kit, "File not found - " + name);
}

}  // namespace

float monthOf(const std::string& date) { return numberValue(date.substr(0, 2)); }

void resetAll(output::Kit& kit) {
  std::string today = platform::dateText(kit.sys.clock.now());
  output::writeLocal(kit, output::LocalSteps().clear());
  say(kit, "Resetting Sprizzle! Please wait......");
  // Another node may be in the middle of a visit; wait until it has put its files down.
  platform::DirectoryLock lock = lockGameDirectory(kit.sys.files);

  say(kit, "Deleting the LOG.....");
  deleteGameFile(kit, kLogFile);
  say(kit, "Resetting Maintenance Date.....");
  writeMaintenance(kit.sys.files, {today, monthOf(today)});
  say(kit, "Resetting Player Records.....");
  writePlayers(kit.sys.files, placeholderPlayers(today));
  say(kit, "Resetting High Score.....");
  writeHighScore(kit.sys.files, {"Nobody", Money(), today});
  say(kit, "Deleting Bulletin Statistics.....");
  deleteGameFile(kit, kTopTenFile);
  say(kit, "Reset complete!");
  throw platform::ProgramEnd{0};
}

void newMonthReset(output::Kit& kit) { deleteGameFile(kit, kTopTenFile); }

void announceNewMonth(output::Kit& kit) {
  output::clearScreen(kit, 0);
  output::showAlarm(kit, "NEW MONTH! -- Resetting door -- please wait....");
}

}  // namespace game
