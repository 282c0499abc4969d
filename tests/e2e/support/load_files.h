#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/money_texts.h"

// Strict readers of the files a door directory holds after visits: each says whether a file
// is whole, byte for byte in the form the game writes it, and what it holds. They are written
// apart from the program's own readers, so a half-written file cannot pass through a shared
// mistake.
namespace e2e::load {

// The lines of a text whose every line ends in CR LF; nothing when the last line is cut off.
std::optional<std::vector<std::string>> crlfLines(std::string_view bytes);

::testing::AssertionResult maintIsWhole(std::string_view bytes);

// players.dat: the count, then that many entries.
::testing::AssertionResult readPlayers(std::string_view bytes, std::vector<PlayerLine>& entries);

struct HighScore {
  std::string holder;
  std::string amount;  // as written: "12.5", ".25", "0"
  std::string date;
};
::testing::AssertionResult readHighScore(std::string_view bytes, HighScore& score);
// spzhighc.dat: the same score with the amount in the 24-character money picture.
::testing::AssertionResult readHighScoreDisplay(std::string_view bytes, HighScore& score);

// An amount of whole cents as spzhigh.dat writes it, and in the money picture, unpadded.
using e2e::plainAmount;
inline std::string pictureAmount(Cents cents) { return moneyText(cents); }

struct TopTenEntry {
  int score = 0;
  std::string name;
  bool operator==(const TopTenEntry&) const = default;
};
using TopTenEntries = std::array<TopTenEntry, 10>;

// The top-ten list: its first line names the plain bulletin, then ten entries.
::testing::AssertionResult readTopTen(std::string_view bytes, TopTenEntries& entries);

// A score right-aligned in the bulletins' ten columns.
std::string scoreField(int score);
// The bulletins' second line, without its centring: "Last updated on <date> at <time>".
std::string dateLine(std::string_view date, std::string_view time);

// The two bulletins for these entries, updated at date (mm-dd-yyyy) and time (hh:mm).
std::string plainBulletin(const TopTenEntries& entries, std::string_view date,
                          std::string_view time);
std::string ansiBulletin(const TopTenEntries& entries, std::string_view date,
                         std::string_view time);

// A bulletin is whole when it is, byte for byte, the bulletin of the entries it shows at the
// moment its date line gives; those entries are handed back.
::testing::AssertionResult plainBulletinIsWhole(std::string_view bytes, TopTenEntries& entries);
::testing::AssertionResult ansiBulletinIsWhole(std::string_view bytes, TopTenEntries& entries);

// Every line of sprzl.log is one whole visit line.
::testing::AssertionResult logIsWhole(std::string_view bytes, int& lines);

// temp.dat: two or three amounts in the money picture.
::testing::AssertionResult moneyScratchIsWhole(std::string_view bytes);

// DOOR.SYS as the BBS wrote it, or as the door writes it back with between fewest and most
// minutes left.
::testing::AssertionResult doorSysIsWhole(std::string_view bytes, const DoorSys& original,
                                          int fewestMinutes, int mostMinutes);

// Every game file, the list and the bulletins with their copies in bul/, the log and the
// scratch file in the directory: present where the game needs them, and whole.
::testing::AssertionResult gameFilesAreWhole(const DoorDir& dir);

// Files an atomic rewrite left behind when the writer died: "<name>.tmp.<pid>".
std::vector<std::string> leftoverTemporaries(const std::string& directory);

}  // namespace e2e::load
