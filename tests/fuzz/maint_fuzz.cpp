// maint.dat from any text: read or refused as a game-file error, and what the writer makes of
// the record reads back as the same record.

#include <cmath>

#include "fuzz_support.h"
#include "game/game_file_error.h"
#include "game/game_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  game::MaintenanceRecord record;
  try {
    record = game::parseMaintenance(text);
  } catch (const game::GameFileError& e) {
    fuzz::require(e.file() == game::kMaintenanceFile, "the error names maint.dat");
    return 0;
  }

  const std::string written = game::maintenanceText(record);
  if (record.lastMaintenanceDate.find_first_of("\r\n") == std::string::npos)
    fuzz::require(fuzz::occurrences(written, "\r\n") == 2, "maint.dat is two records");
  const game::MaintenanceRecord back = game::parseMaintenance(written);
  // A quote inside an unquoted item cannot be written between quotes; the game writes dates.
  if (record.lastMaintenanceDate.find('"') == std::string::npos)
    fuzz::require(back.lastMaintenanceDate == record.lastMaintenanceDate,
                  "the date reads back as written");
  if (std::isfinite(record.roundMonth))
    fuzz::require(
        back.roundMonth == record.roundMonth, "the month reads back as written",
        std::to_string(record.roundMonth) + " came back as " + std::to_string(back.roundMonth));
  return 0;
}
