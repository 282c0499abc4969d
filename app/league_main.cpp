#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_file_error.h"
#include "league/config.h"
#include "league/inbound.h"
#include "league/outbound.h"
#include "league/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace {

constexpr const char* kUsage =
    "usage: sprizzle-league export | import\n"
    "  run in the door directory, beside league.cfg (see sprizzle-league(6))\n"
    "  export  queues this BBS's standing for every member in binkd's outbound\n"
    "  import  takes the members' packets from binkd's inbound and rewrites the bulletins\n";

int run(const std::string& command) {
  platform::ignoreFileSizeSignal();
  const platform::SystemClock clock;
  platform::SystemFileSystem files;
  const league::Config config = league::readConfig(files);
  const league::Log log(files, config, clock);
  // The door's own lock: the top ten is read whole, and two league runs never overlap.
  // It waits as long as a node takes: a league run has no caller to turn away.
  const platform::DirectoryLock lock = files.lockDirectory(".", -1);
  const league::Month table = league::openTable(files, clock, log);
  if (command == "export") {
    league::exportStanding(files, config, clock, table, log);
  } else {
    league::attachWaiting(files, config, log);
    const league::ImportCounts counts = league::importPackets(files, config, table, log);
    log.line("import: " + std::to_string(counts.imported) + " imported, " +
             std::to_string(counts.duplicates) + " duplicates dropped, " +
             std::to_string(counts.refused) + " refused, " + std::to_string(counts.held) + " held");
  }
  league::writeBulletins(files, config, clock, table, log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "export") != 0 && std::strcmp(argv[1], "import") != 0)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  try {
    return run(argv[1]);
  } catch (const league::ConfigError& e) {
    std::fprintf(stderr, "sprizzle-league: %s\n", e.what());
  } catch (const game::GameFileError& e) {
    std::fprintf(stderr, "sprizzle-league: %s; run the league in the door directory\n", e.what());
  } catch (const platform::IoError& e) {
    std::fprintf(stderr, "sprizzle-league: %s; check that folder's permissions and free space\n",
                 e.what());
  }
  return 2;
}
