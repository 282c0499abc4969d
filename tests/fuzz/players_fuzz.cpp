// players.dat from any text: read or refused as a game-file error, never more entries than the
// round holds, and what the writer makes of the list reads back as the same list. The input's
// lines also serve as user names for the writer, which must keep any name readable.

#include <cmath>

#include "fuzz_support.h"
#include "game/game_file_error.h"
#include "game/game_files.h"

namespace {

void requireReadsBack(const game::PlayerList& list, std::string_view rule) {
  const game::PlayerList back = game::parsePlayers(game::playersText(list));
  fuzz::require(back.entries.size() == list.entries.size(), rule, "the count changed");
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const game::PlayerRecord& was = list.entries[i];
    const game::PlayerRecord& now = back.entries[i];
    fuzz::require(now.playerName == game::storedPlayerName(was.playerName), rule,
                  "entry " + std::to_string(i + 1) + ": the name");
    if (was.playDate.find('"') == std::string::npos)
      fuzz::require(now.playDate == was.playDate, rule,
                    "entry " + std::to_string(i + 1) + ": the date");
    if (std::isfinite(was.playsToday))
      fuzz::require(now.playsToday == was.playsToday, rule,
                    "entry " + std::to_string(i + 1) + ": the plays");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  try {
    const game::PlayerList list = game::parsePlayers(text);
    fuzz::require(list.entries.size() <= static_cast<size_t>(game::kRoundCapacity),
                  "at most 400 entries");
    requireReadsBack(list, "players.dat reads back as it was written");
  } catch (const game::GameFileError& e) {
    fuzz::require(e.file() == game::kPlayersFile, "the error names players.dat");
  }

  // Any user name, quotes and line ends included, must leave the list readable.
  game::PlayerList callers = game::placeholderPlayers("07-04-1994");
  size_t start = 0;
  while (start <= text.size() && callers.entries.size() < 20) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    callers.entries.push_back({text.substr(start, end - start), "07-04-1994",
                               static_cast<float>(callers.entries.size())});
    start = end + 1;
  }
  const std::string written = game::playersText(callers);
  const game::PlayerList back = game::parsePlayers(written);
  fuzz::require(back.entries.size() == callers.entries.size(), "every caller's entry reads back");
  requireReadsBack(callers, "any user name keeps players.dat readable");
  return 0;
}
