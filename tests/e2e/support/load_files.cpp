/*
 * Checks the files of a door directory line by line and takes their values out. The line-based
 * readers have crlfLines split the bytes, test each piece against a strict pattern and hand back
 * what it captured; a mismatch goes through notWhole, which quotes the bytes. The two bulletins
 * get a second test: the entries, date and time read from them are fed to plainBulletin or
 * ansiBulletin, and the rebuilt text must equal the input. gameFilesAreWhole runs the readers over
 * one directory and returns the first failure.
 */
#include "e2e/support/load_files.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "e2e/support/texts.h"

namespace e2e::load {

namespace fs = std::filesystem;

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

const std::string kTitle = "Sprizzle! Top Ten Scores";
const std::string kEsc = "\x1b";

// The pattern has to cover the whole text, not just a part of it. The groups in m point into text,
// so the caller must keep that string alive while it reads them.
bool matches(const std::string& text, const char* pattern, std::smatch& m) {
  return std::regex_match(text, m, std::regex(pattern));
}

bool matches(const std::string& text, const char* pattern) {
  std::smatch m;
  return matches(text, pattern, m);
}

// A quoted item alone on its line: "text".
std::optional<std::string> unquoted(const std::string& line) {
  // The size is tested first: a lone quote is both front and back, and size() - 2 would wrap
  // around.
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
  std::string inner = line.substr(1, line.size() - 2);
  // A quote left inside means more than one item: "A","B" passes the outer test but is refused
  // here.
  if (inner.find('"') != std::string::npos) return std::nullopt;
  return inner;
}

std::string entryText(int rank, const std::string& name) {
  return " " + std::to_string(rank) + ". " + name;
}

std::string centred(const std::string& text) {
  return std::string(static_cast<size_t>((80 - static_cast<int>(text.size())) / 2), ' ') + text;
}

AssertionResult notWhole(std::string_view file, std::string_view why, std::string_view bytes) {
  return AssertionFailure() << file << " is not whole: " << why << ": \"" << visible(bytes) << "\"";
}

// The date and time of a bulletin's second line, after what comes before the text.
bool updatedAt(const std::string& line, const std::string& before, std::string& date,
               std::string& time) {
  static const std::regex kLine(R"(Last updated on (\d\d-\d\d-\d\d\d\d) at (\d\d:\d\d))");
  if (line.rfind(before, 0) != 0) return false;
  std::smatch m;
  // The remainder needs a name of its own because the groups in m point into it until date and
  // time are copied.
  std::string rest = line.substr(before.size());
  if (!std::regex_match(rest, m, kLine)) return false;
  date = m[1];
  time = m[2];
  return true;
}

}  // namespace

// Each pass needs a CR LF at or after begin, so "a\r\nb" gives nothing, while "a\r\n" gives one
// line. Empty input gives an empty list rather than nothing, so callers that need content check
// the size as well. A lone CR or LF is no line ending and stays inside its line.
std::optional<std::vector<std::string>> crlfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < bytes.size()) {
    size_t end = bytes.find("\r\n", begin);
    if (end == std::string_view::npos) return std::nullopt;
    lines.emplace_back(bytes.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

AssertionResult maintIsWhole(std::string_view bytes) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 2) return notWhole("maint.dat", "not two lines", bytes);
  if (!matches((*lines)[0], R"("\d\d-\d\d-\d\d\d\d")"))
    return notWhole("maint.dat", "line 1 is no quoted date", bytes);
  // The month is written without padding: 7 passes, 07 and 13 do not.
  if (!matches((*lines)[1], R"([1-9]|1[012])"))
    return notWhole("maint.dat", "line 2 is no month", bytes);
  return AssertionSuccess();
}

// The list is emptied first and filled while reading, so after a failure at entry 3 it still holds
// entries 1 and 2.
AssertionResult readPlayers(std::string_view bytes, std::vector<PlayerLine>& entries) {
  entries.clear();
  auto lines = crlfLines(bytes);
  if (!lines || lines->empty()) return notWhole("players.dat", "no whole lines", bytes);
  if (!matches(lines->front(), R"([1-9]\d*)"))
    return notWhole("players.dat", "the count is no number", bytes);
  const size_t count = std::stoul(lines->front());
  // The count line is not an entry itself: a count of 2 needs three lines. The list has at least
  // one line here, so size() - 1 cannot wrap around.
  if (count != lines->size() - 1 || count > 400)
    return notWhole("players.dat", "the count is not the number of entries", bytes);
  // The delimiter lit is needed because the pattern contains )" and that would end a plain raw
  // string. A name may be empty but cannot hold a quote.
  static const std::regex kEntry(R"lit("([^"]*)","(\d\d-\d\d-\d\d\d\d)",(\d+))lit");
  for (size_t i = 1; i < lines->size(); ++i) {
    std::smatch m;
    if (!std::regex_match((*lines)[i], m, kEntry))
      return notWhole("players.dat", "entry " + std::to_string(i) + " is broken", bytes);
    entries.push_back({m[1], m[2], std::stoi(m[3])});
  }
  return AssertionSuccess();
}

// score is assigned only after all three lines have passed, so a failure leaves the caller's value
// as it was.
AssertionResult readHighScore(std::string_view bytes, HighScore& score) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 3) return notWhole("spzhigh.dat", "not three lines", bytes);
  auto holder = unquoted((*lines)[0]);
  auto date = unquoted((*lines)[2]);
  if (!holder || !date || !matches(*date, R"(\d\d-\d\d-\d\d\d\d)"))
    return notWhole("spzhigh.dat", "the holder or the date is broken", bytes);
  // The shortest form of a number with at most four decimals: 0, 12.5 and .25 pass, while 12.50,
  // 0.25 and 012 fail for their needless zeros.
  if (!matches((*lines)[1], R"(0|[1-9]\d*(\.\d{0,3}[1-9])?|\.\d{0,3}[1-9])"))
    return notWhole("spzhigh.dat", "the amount is broken", bytes);
  score = {*holder, (*lines)[1], *date};
  return AssertionSuccess();
}

AssertionResult readHighScoreDisplay(std::string_view bytes, HighScore& score) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 3) return notWhole("spzhighc.dat", "not three lines", bytes);
  auto holder = unquoted((*lines)[0]);
  auto date = unquoted((*lines)[2]);
  if (!holder || !date || !matches(*date, R"(\d\d-\d\d-\d\d\d\d)"))
    return notWhole("spzhighc.dat", "the holder or the date is broken", bytes);
  std::smatch m;
  // The width is tested apart from the pattern, which takes any number of leading spaces:
  // $1,234.50 has 9 characters and so needs 15 spaces before it. The group leaves the padding out.
  if ((*lines)[1].size() != 24 || !matches((*lines)[1], R"( *(\$[\d,]+\.\d\d))", m))
    return notWhole("spzhighc.dat", "the amount is no 24-character picture", bytes);
  // The amount keeps its dollar sign and commas here, while readHighScore returns the bare number,
  // so the two strings cannot be compared directly.
  score = {*holder, m[1], *date};
  return AssertionSuccess();
}

AssertionResult readTopTen(std::string_view bytes, TopTenEntries& entries) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 11) return notWhole("sprzl33.bul", "not eleven lines", bytes);
  if ((*lines)[0].empty() || (*lines)[0].find(".BLT") == std::string::npos)
    return notWhole("sprzl33.bul", "line 1 does not name the bulletin", bytes);
  for (size_t i = 0; i < 10; ++i) {
    std::smatch m;
    // A new list has "0,NO NAME"; the kit writes " 15 ,Name".
    if (!matches((*lines)[i + 1], R"((?:0|(?: |-)(\d+) ),(.*))", m))
      return notWhole("sprzl33.bul", "entry " + std::to_string(i + 1) + " is broken", bytes);
    // The group is unmatched for the bare 0 of a new list, which has neither sign column nor
    // trailing space. The first comma ends the score, so a name may contain commas.
    int score = m[1].matched ? std::stoi(m[1]) : 0;
    // The sign stands outside the group: "-15 ,Name" captures 15 and is negated here.
    if ((*lines)[i + 1][0] == '-') score = -score;
    entries[i] = {score, m[2]};
  }
  return AssertionSuccess();
}

// -15 gets seven spaces before it. A text of more than ten characters goes out unpadded; without
// the comparison the unsigned subtraction would wrap around.
std::string scoreField(int score) {
  std::string text = std::to_string(score);
  return std::string(text.size() < 10 ? 10 - text.size() : 0, ' ') + text;
}

std::string dateLine(std::string_view date, std::string_view time) {
  return "Last updated on " + std::string(date) + " at " + std::string(time);
}

std::string plainBulletin(const TopTenEntries& entries, std::string_view date,
                          std::string_view time) {
  std::string out = centred(kTitle) + "\r\n" + centred(dateLine(date, time)) + "\r\n";
  out += std::string(79, '=') + "\r\n";
  for (int rank = 1; rank <= 10; ++rank) {
    const TopTenEntry& entry = entries[static_cast<size_t>(rank - 1)];
    // The rank starts at column 11 (10 for rank 10), the score field at column 57.
    const std::string e = std::string(rank == 10 ? 9 : 10, ' ') + entryText(rank, entry.name);
    // Indent and rank take 14 columns for every rank, so a name of 42 characters fills column 56
    // and the score follows directly. With 43 the score moves to a line of its own, behind 56
    // spaces.
    out += e + (e.size() >= 57 ? "\r\n" + std::string(56, ' ') : std::string(56 - e.size(), ' '));
    out += scoreField(entry.score) + "\r\n";
  }
  return out + std::string(79, '=') + "\r\n";
}

std::string ansiBulletin(const TopTenEntries& entries, std::string_view date,
                         std::string_view time) {
  const std::string line = dateLine(date, time);
  const std::string yellow = kEsc + "[1;33;40m" + std::string(79, '\xcd') + "\r\n";
  // Instead of spaces, an escape sequence moves the cursor right by the same halved count
  // centred() uses: 28 columns for the title.
  std::string out = kEsc + "[1;37;40m" + kEsc + "[" + std::to_string((80 - kTitle.size()) / 2) +
                    "C" + kTitle + "\r\n";
  out += kEsc + "[1;32;40m" + kEsc + "[" + std::to_string((80 - line.size()) / 2) + "C" + line +
         "\r\n" + yellow;
  for (int rank = 1; rank <= 10; ++rank) {
    const TopTenEntry& entry = entries[static_cast<size_t>(rank - 1)];
    const std::string colour = kEsc + (rank == 1 ? "[1;31;40m" : "[1;36;40m");
    // Decided by the values alone: a score of 0 under another name is printed as a score. Skipping
    // 11 columns, then 4 for the rank and 55 dots, ends in column 70, where a score field ends
    // too. Rank 10 skips one column less and is one character wider.
    if (entry.score == 0 && entry.name == "NO NAME") {
      // A rank nobody holds: dim dots to the end of the score field instead of the filler.
      out += colour + kEsc + (rank == 10 ? "[10C" : "[11C") + entryText(rank, "") + kEsc +
             "[0;36;40m" + std::string(55, '\xfa') + "\r\n";
      continue;
    }
    // For "ANN" at rank 1 this text has 7 characters, so the gap is 42 and 11 + 7 + 42 = 60
    // columns come before the score. A name of more than 45 characters makes the gap negative, and
    // the pattern in ansiBulletinIsWhole accepts that minus sign.
    const std::string e = entryText(rank, entry.name);
    // The score field starts at column 61 whatever the name's length.
    const int gap = (rank == 10 ? 50 : 49) - static_cast<int>(e.size());
    out += colour + kEsc + (rank == 10 ? "[10C" : "[11C") + e + colour + kEsc + "[" +
           std::to_string(gap) + "C" + scoreField(entry.score) + "\r\n";
  }
  return out + yellow;
}

// Reads loosely, then lets the comparison at the end judge the spacing, the title and the rules.
// Three heading lines, ten ranks and the closing rule make 14 lines; each name that pushes its
// score down adds one.
AssertionResult plainBulletinIsWhole(std::string_view bytes, TopTenEntries& entries) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() < 14) return notWhole("sprzl33.blt", "fewer than 14 lines", bytes);
  std::string date, time;
  // A date line that fits the pattern has 35 characters, which centred() puts behind (80 - 35) / 2
  // = 22 spaces.
  if (!updatedAt((*lines)[1], std::string(22, ' '), date, time))
    return notWhole("sprzl33.blt", "no date line", bytes);
  // Index of the next unread line, starting after title, date and rule. It moves on by one or two
  // per rank, so it is checked against the size before each use.
  size_t at = 3;
  for (int rank = 1; rank <= 10; ++rank) {
    const std::string head =
        std::string(rank == 10 ? 9 : 10, ' ') + " " + std::to_string(rank) + ". ";
    if (at >= lines->size() || (*lines)[at].rfind(head, 0) != 0)
      return notWhole("sprzl33.blt", "rank " + std::to_string(rank) + " is missing", bytes);
    std::string line = (*lines)[at++];
    std::string name;
    std::string field;
    // 56 columns of rank and name plus the ten of the score. If neither this line nor the next has
    // that length, field stays empty and the score test below fails.
    if (line.size() == 66) {
      name = line.substr(head.size(), 56 - head.size());
      field = line.substr(56);
    } else if (at < lines->size() && (*lines)[at].size() == 66) {
      // A name that reaches the score's column pushes the score onto a line of its own.
      name = line.substr(head.size());
      field = (*lines)[at++].substr(56);
    }
    // Removes the padding up to the score. For a name of spaces only the search gives npos, and
    // npos + 1 is 0, so the whole text goes.
    name.erase(name.find_last_not_of(' ') + 1);
    if (!matches(field, R"( *-?\d+)"))
      return notWhole("sprzl33.blt", "rank " + std::to_string(rank) + " has no score", bytes);
    entries[static_cast<size_t>(rank - 1)] = {std::stoi(field), name};
  }
  // Catches what the loop did not look at, such as a wrong title, a damaged rule or extra lines
  // after the last rank.
  if (plainBulletin(entries, date, time) != bytes)
    return notWhole("sprzl33.blt", "differs from the bulletin of its own entries", bytes);
  return AssertionSuccess();
}

AssertionResult ansiBulletinIsWhole(std::string_view bytes, TopTenEntries& entries) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 14) return notWhole("sprzl33g.blt", "not 14 lines", bytes);
  std::string date, time;
  if (!updatedAt((*lines)[1], kEsc + "[1;32;40m" + kEsc + "[22C", date, time))
    return notWhole("sprzl33g.blt", "no date line", bytes);
  // Both patterns take either colour and either indent for any rank; only the rebuilt bulletin
  // ties red to rank 1 and the shorter indent to rank 10.
  static const std::regex kEntry(
      "\x1b\\[1;3[16];40m\x1b\\[1[01]C (\\d+)\\. (.*)\x1b\\[1;3[16];40m\x1b\\[-?\\d+C( *-?\\d+)");
  static const std::regex kOpenRank(
      "\x1b\\[1;3[16];40m\x1b\\[1[01]C (\\d+)\\. \x1b\\[0;36;40m\xfa{55}");
  for (size_t rank = 1; rank <= 10; ++rank) {
    std::smatch m;
    // Rank 1 is at index 3, after title, date and rule. The number is converted only once the
    // pattern has matched, since m[1] is empty otherwise.
    if (std::regex_match((*lines)[rank + 2], m, kOpenRank) && std::stoul(m[1]) == rank) {
      // These are the values ansiBulletin recognises as an open rank, so the rebuilt line gets its
      // dots again.
      entries[rank - 1] = {0, "NO NAME"};
      continue;
    }
    if (!std::regex_match((*lines)[rank + 2], m, kEntry) || std::stoul(m[1]) != rank)
      return notWhole("sprzl33g.blt", "rank " + std::to_string(rank) + " is broken", bytes);
    entries[rank - 1] = {std::stoi(m[3]), m[2]};
  }
  if (ansiBulletin(entries, date, time) != bytes)
    return notWhole("sprzl33g.blt", "differs from the bulletin of its own entries", bytes);
  return AssertionSuccess();
}

// An empty log passes with a count of 0. On failure count is left unchanged.
AssertionResult logIsWhole(std::string_view bytes, int& count) {
  auto lines = crlfLines(bytes);
  if (!lines) return notWhole("sprzl.log", "the last line is cut off", bytes);
  for (const std::string& line : *lines)
    if (!matches(line, R"(.+ enter the door on \d\d-\d\d-\d\d\d\d at \d\d:\d\d:\d\d)"))
      return notWhole("sprzl.log", "a broken line \"" + line + "\"", bytes);
  count = static_cast<int>(lines->size());
  return AssertionSuccess();
}

AssertionResult moneyScratchIsWhole(std::string_view bytes) {
  auto lines = crlfLines(bytes);
  if (!lines || lines->size() < 2 || lines->size() > 3)
    return notWhole("temp.dat", "not two or three lines", bytes);
  // Unlike the high score's picture, these amounts may be negative.
  for (const std::string& line : *lines)
    if (line.size() != 24 || !matches(line, R"( *-?\$[\d,]+\.\d\d)"))
      return notWhole("temp.dat", "an amount is no 24-character picture", bytes);
  return AssertionSuccess();
}

AssertionResult doorSysIsWhole(std::string_view bytes, const DoorSys& original, int fewestMinutes,
                               int mostMinutes) {
  if (bytes == original.bytes()) return AssertionSuccess();
  // Both ends are included. If fewestMinutes is above mostMinutes, only the unchanged file passes.
  for (int minutes = fewestMinutes; minutes <= mostMinutes; ++minutes)
    if (bytes == original.rewrittenWith(minutes).bytes()) return AssertionSuccess();
  return notWhole("DOOR.SYS", "neither as the BBS wrote it nor as the door writes it back", bytes);
}

AssertionResult gameFilesAreWhole(const DoorDir& dir) {
  // Presence is settled before any content is read; these four must exist, while the files below
  // are checked only if they do.
  for (const char* name : {"maint.dat", "players.dat", "spzhigh.dat", "spzhighc.dat"})
    if (!dir.exists(name)) return AssertionFailure() << name << " is missing";
  if (auto r = maintIsWhole(dir.read("maint.dat")); !r) return r;
  std::vector<PlayerLine> players;
  if (auto r = readPlayers(dir.read("players.dat"), players); !r) return r;
  HighScore high, shown;
  if (auto r = readHighScore(dir.read("spzhigh.dat"), high); !r) return r;
  if (auto r = readHighScoreDisplay(dir.read("spzhighc.dat"), shown); !r) return r;
  if (dir.exists("sprzl33.bul")) {
    TopTenEntries list;
    if (auto r = readTopTen(dir.read("sprzl33.bul"), list); !r) return r;
  }
  // The same two bulletins in the directory itself and in bul/. Both copies fail with the same
  // file name, so the path is added to the message. The entries are discarded: copies are not
  // compared with each other or with the list.
  for (std::string prefix : {"", "bul/"}) {
    TopTenEntries shownEntries;
    if (dir.exists(prefix + "sprzl33.blt"))
      if (auto r = plainBulletinIsWhole(dir.read(prefix + "sprzl33.blt"), shownEntries); !r)
        return r << " (" << prefix << "sprzl33.blt)";
    if (dir.exists(prefix + "sprzl33g.blt"))
      if (auto r = ansiBulletinIsWhole(dir.read(prefix + "sprzl33g.blt"), shownEntries); !r)
        return r << " (" << prefix << "sprzl33g.blt)";
  }
  if (dir.exists("sprzl.log")) {
    int lines = 0;
    if (auto r = logIsWhole(dir.read("sprzl.log"), lines); !r) return r;
  }
  if (dir.exists("temp.dat"))
    if (auto r = moneyScratchIsWhole(dir.read("temp.dat")); !r) return r;
  return AssertionSuccess();
}

// A match is a name such as players.dat.tmp.1234, returned relative to the directory. Sorting
// makes the result independent of the order in which the file system lists entries.
std::vector<std::string> leftoverTemporaries(const std::string& directory) {
  static const std::regex kTemporary(R"(.+\.tmp\.\d+)");
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(directory, error)) {
    std::string name = entry.path().filename().string();
    if (std::regex_match(name, kTemporary))
      names.push_back(fs::relative(entry.path(), directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e::load
