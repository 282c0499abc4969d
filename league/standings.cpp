/*
 * Reduces packets to one standing per BBS, ranks their entries into one league table and lays the
 * result out as text. takeLatest builds the list one packet at a time; leagueBulletins then takes
 * the finished list, ranks it through leagueTopTen and adds the member section. The plain and ANSI
 * texts share the same title, entry and member lines and differ in colours and rules. Nothing is
 * read from or written to disk here, so storing the texts is left to the caller.
 */
#include "league/standings.h"

#include <algorithm>

#include "platform/cp437.h"

namespace league {

namespace {

const std::string kCrLf = "\r\n";
const std::string kEsc = "\x1b";
// Code 205 is the double horizontal line in CP437; the plain bulletin draws its rules with '='
// instead.
constexpr char kDoubleBar = static_cast<char>(205);
constexpr size_t kLineWidth = 79;

// Columns of an entry line: rank, name, BBS, score right-aligned to end at column 72.
constexpr size_t kNameColumn = 6;
constexpr size_t kBbsColumn = 38;
// Columns count from 0. A 30-byte name ends at 36, short of the BBS column; a 22-byte BBS name
// ends at 60, and one blank leads to 61, where the 11-wide score field begins.
constexpr size_t kBbsWidth = 22;
constexpr size_t kScoreEnd = 72;

// Longer text comes back uncut, so a line keeps its columns only if its names were bounded
// beforehand.
std::string padTo(std::string text, size_t column) {
  if (text.size() < column) text.append(column - text.size(), ' ');
  return text;
}

std::string rightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Centres on 80 columns, rounding down: 45 characters get 17 blanks in front. Text of 80 or more
// starts at the left edge.
std::string centred(const std::string& text) {
  return std::string(text.size() < 80 ? (80 - text.size()) / 2 : 0, ' ') + text;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A name as it stands on the bulletin: cleaned and bounded, and the bytes 0x80-0x9F, which an
// 8-bit terminal takes for controls (0x9B starts a control sequence), as the nearest letter.
std::string shownName(std::string_view name, size_t limit) {
  std::string shown = cleanName(name, limit);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80 && code <= 0x9F) c = platform::cp437ToAscii(code);
  }
  return shown;
}

std::string entryLine(size_t rank, const LeagueEntry& e) {
  std::string line = rightAligned(std::to_string(rank) + ".", kNameColumn - 1) + " ";
  line += shownName(e.name, kMaxNameLength);
  line = padTo(line, kBbsColumn) + shownName(e.bbsName, kBbsWidth);
  line += " ";
  // Eleven characters hold the longest 32-bit score, -2147483648, so the right edge stays at
  // column 72.
  return padTo(line, kScoreEnd - 11) + rightAligned(std::to_string(e.score), 11);
}

// The pointer reaches into `standings` and holds only while that vector is unchanged; null means
// the BBS has no standing.
const Packet* standingOf(const std::vector<Packet>& standings, const Address& a) {
  for (const Packet& p : standings)
    if (p.from == a) return &p;
  return nullptr;
}

// "21:1/100 Harbour Lights BBS" and under it what that BBS reported.
std::vector<std::string> memberLines(const BulletinInput& in) {
  std::vector<std::string> lines;
  auto members = in.members;
  // Pairs compare by address first, so the list does not follow the order in league.cfg.
  std::sort(members.begin(), members.end());
  for (const auto& [address, name] : members) {
    lines.push_back("  " + addressText(address) + "  " + shownName(name, kMaxBbsNameLength));
    const Packet* p = standingOf(in.standings, address);
    if (p == nullptr) {
      lines.push_back("      no standing for this month yet");
      continue;
    }
    std::string detail = "      " + std::to_string(p->entries.size()) + " in its top ten";
    if (!p->entries.empty()) detail += ", best " + std::to_string(p->entries.front().score);
    // Sixteen characters of "yyyy-mm-dd hh:mm:ss" leave out the seconds.
    detail += ", as of " + p->written.substr(0, 16);
    lines.push_back(detail);
    std::string high = "      all-time high " + std::to_string(p->high.score) + " by " +
                       shownName(p->high.name, kMaxNameLength);
    if (!p->highDate.empty()) high += " on " + p->highDate;
    lines.push_back(high);
  }
  return lines;
}

}  // namespace

bool takeLatest(std::vector<Packet>& latest, const Packet& packet) {
  for (Packet& p : latest) {
    if (p.from != packet.from) continue;
    // An equal sequence number is refused as well, so the same packet seen twice changes nothing.
    if (p.sequence >= packet.sequence) return false;
    p = packet;
    return true;
  }
  latest.push_back(packet);
  return true;
}

std::vector<LeagueEntry> leagueTopTen(const std::vector<Packet>& standings) {
  struct Ranked {
    LeagueEntry entry;
    // Position in its own packet, 0 for the best. std::sort does not keep equal elements in order,
    // so without this last key two equal scores from one BBS could change places.
    size_t rankAtHome;
  };
  std::vector<Ranked> all;
  for (const Packet& p : standings)
    for (size_t i = 0; i < p.entries.size() && i < kMaxEntries; ++i)
      all.push_back({{p.entries[i].score, p.entries[i].name, p.from, p.bbsName}, i});
  std::sort(all.begin(), all.end(), [](const Ranked& a, const Ranked& b) {
    if (a.entry.score != b.entry.score) return a.entry.score > b.entry.score;
    if (a.entry.bbs != b.entry.bbs) return a.entry.bbs < b.entry.bbs;
    return a.rankAtHome < b.rankAtHome;
  });
  std::vector<LeagueEntry> ten;
  for (size_t i = 0; i < all.size() && i < kMaxEntries; ++i) ten.push_back(all[i].entry);
  return ten;
}

BulletinTexts leagueBulletins(const BulletinInput& in) {
  const std::string title = in.programName + " League Standings for " + monthText(in.month);
  const std::string dateLine = "Last updated on " + platform::dateText(in.now) + " at " +
                               twoDigits(in.now.hour) + ":" + twoDigits(in.now.minute);
  // "Score" is five letters, so it starts at 67 and ends at column 72, flush with the numbers
  // below.
  const std::string heading =
      padTo(padTo("      Player", kBbsColumn) + "BBS", kScoreEnd - 5) + "Score";
  const std::vector<LeagueEntry> ten = leagueTopTen(in.standings);
  const std::string bars(kLineWidth, kDoubleBar);
  const std::string yellow = kEsc + "[1;33;40m";

  BulletinTexts t;
  t.plain =
      centred(title) + kCrLf + centred(dateLine) + kCrLf + std::string(kLineWidth, '=') + kCrLf;
  t.plain += heading + kCrLf;
  t.ansi = kEsc + "[1;37;40m" + centred(title) + kCrLf + kEsc + "[1;32;40m" + centred(dateLine) +
           kCrLf + yellow + bars + kCrLf + kEsc + "[0;37;40m" + heading + kCrLf;
  for (size_t i = 0; i < ten.size(); ++i) {
    const std::string line = entryLine(i + 1, ten[i]);
    t.plain += line + kCrLf;
    t.ansi += kEsc + (i == 0 ? "[1;31;40m" : "[1;36;40m") + line + kCrLf;
  }
  if (ten.empty()) {
    t.plain += "     No scores this month yet." + kCrLf;
    t.ansi += kEsc + "[1;36;40m" + "     No scores this month yet." + kCrLf;
  }
  t.plain += std::string(kLineWidth, '=') + kCrLf + "  Member BBSes" + kCrLf;
  // The closing colour code stays in force for the member lines, which carry none of their own.
  t.ansi +=
      yellow + bars + kCrLf + kEsc + "[1;37;40m" + "  Member BBSes" + kCrLf + kEsc + "[0;37;40m";
  for (const std::string& line : memberLines(in)) {
    t.plain += line + kCrLf;
    t.ansi += line + kCrLf;
  }
  t.plain += std::string(kLineWidth, '=') + kCrLf;
  t.ansi += yellow + bars + kCrLf + kEsc + "[0m";
  return t;
}

}  // namespace league
