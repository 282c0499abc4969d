#pragma once

// The door kit's top-ten list of a game and the two bulletins made from it: the list file
// (programFileBase + ".BUL"), a plain bulletin (its first line names it) and an ANSI bulletin
// beside it. File failures are thrown as errors::KitError, for the kit's error report.

#include <array>
#include <cstdint>
#include <string>

#include "output/kit.h"
#include "platform/clock.h"

namespace bulletins {

inline constexpr int kRanks = 10;
using Scores = std::array<int32_t, kRanks>;
using Names = std::array<std::string, kRanks>;

// Finds, repairs or creates the list file and reads it; sets ds.bulletinFile. A list too short
// to hold its eleven lines is damaged: it is made anew with empty entries, and GTWICK.ERR
// says so.
void readTopTen(output::Kit& kit, std::string& listName, std::string& bulletinFile, Scores& scores,
                Names& names);

// Enters the caller's score (ds.userName) if it qualifies, then rewrites all three files.
void addTopTenScore(output::Kit& kit, int32_t score);

// Rewrites the plain bulletin (ds.bulletinFile), the ANSI bulletin and then the list file.
void writeBulletins(output::Kit& kit, const std::string& listName, const Scores& scores,
                    const Names& names);

struct BulletinTexts {
  std::string list;
  std::string plain;
  std::string ansi;
};

// addTopTenScore in the steps a caller may put other writes between: the score entered in the
// list in memory with the three texts made from it, the two bulletins, then the list. The
// bulletins, the larger files, go first: one that cannot be written leaves the list as it was.
struct TopTenUpdate {
  std::string listName;
  std::string bulletinFile;
  BulletinTexts texts;
};
TopTenUpdate enterTopTenScore(output::Kit& kit, int32_t score);
void writeBulletinFiles(output::Kit& kit, const TopTenUpdate& update);
void writeTopTenList(output::Kit& kit, const TopTenUpdate& update);

// Trimmed, lower case, and upper case at the start and after every blank; a name of fewer than
// two characters stays in lower case.
void properName(std::string& name);

// The plain bulletin's name in the door directory: programFileBase + ".BLT".
std::string ownBulletinName(const std::string& programFileBase);

// "SPRZL33.BLT" -> "SPRZL33G.BLT", "C:\BBS\TOPTEN12.BLT" -> "C:\BBS\TOPTEN1G.BLT".
std::string ansiBulletinName(const std::string& bulletinFile);

// The pieces the routines above are made of, without touching the disk.

// A name as it may reach other callers: control characters (below 32, and 127) dropped.
std::string withoutControlCharacters(const std::string& name);

// The longest caller's name the game keeps: generous for every BBS, and a drop file cannot
// make the files and screens carry more.
inline constexpr size_t kLongestName = 40;

// A caller's name as the game's files and the log keep it: control characters dropped (so a
// sysop reading a file never gets the caller's escape sequences), at most kLongestName
// characters.
std::string storedName(const std::string& name);

// The entry rule: a caller has at most one entry, a score must beat an entry strictly, and a
// caller's own entry is only replaced by a better score. True when the score was entered.
bool enterScore(Scores& scores, Names& names, int32_t score, const std::string& userName);

// The list file's entry line and its reading back; a name read back is made a storedName.
std::string entryLine(int32_t score, const std::string& name);
void parseEntryLine(const std::string& line, int32_t& score, std::string& name);

BulletinTexts bulletinTexts(const std::string& programName, const std::string& bulletinFile,
                            const platform::WallTime& now, const Scores& scores,
                            const Names& names);

}  // namespace bulletins
