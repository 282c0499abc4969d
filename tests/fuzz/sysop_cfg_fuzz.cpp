// sysop.cfg from any text: read or refused as a game-file error; the two copy targets are
// whole lines, and the settings read back from the form the file is written in.

#include <cmath>

#include "fuzz_support.h"
#include "game/game_file_error.h"
#include "game/game_files.h"
#include "game/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  game::SysopConfig config;
  try {
    config = game::parseSysopConfig(text);
  } catch (const game::GameFileError& e) {
    fuzz::require(e.file() == game::kSysopConfigFile, "the error names sysop.cfg");
    return 0;
  }
  for (const std::string* target : {&config.colorBulletinTarget, &config.plainBulletinTarget})
    fuzz::require(target->find_first_of("\r\n") == std::string::npos, "a target is one line");
  fuzz::require(text.compare(0, config.colorBulletinTarget.size(), config.colorBulletinTarget) == 0,
                "line 1 is taken whole, from the first byte");

  // The sysop writes the file by hand; the same settings in the plain form read back alike.
  const std::string rewritten =
      fuzz::crlfLines({config.colorBulletinTarget, config.plainBulletinTarget,
                       game::numberItem(config.daysPerPlay), game::numberItem(config.playsPerDay)});
  const game::SysopConfig back = game::parseSysopConfig(rewritten);
  fuzz::require(back.colorBulletinTarget == config.colorBulletinTarget &&
                    back.plainBulletinTarget == config.plainBulletinTarget,
                "the targets read back whole");
  if (std::isfinite(config.daysPerPlay) && std::isfinite(config.playsPerDay))
    fuzz::require(back.daysPerPlay == config.daysPerPlay && back.playsPerDay == config.playsPerDay,
                  "the numbers read back alike");
  return 0;
}
