#include "bulletins/top_ten.h"

#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "output/error_report.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace bulletins {

namespace {

// Locations named in the error report.
constexpr int kReadTopTenLine = 310;
constexpr int kWriteBulletinsLine = 330;

// A list file shorter than this is taken as damaged.
constexpr size_t kShortestList = 10;

const std::string kCrLf = "\r\n";
const std::string kEsc = "\x1b";
constexpr char kDoubleBar = static_cast<char>(205);
constexpr char kMiddleDot = static_cast<char>(250);
constexpr size_t kOpenRankDots = 55;  // columns 16 to 70, to the end of the score field
const std::string kNoName = "NO NAME";

std::string newListText(const std::string& programFileBase) {
  std::string text = ownBulletinName(programFileBase) + kCrLf;
  for (int i = 0; i < kRanks; ++i) text += "0," + kNoName + kCrLf;
  return text;
}

// The picture "##########": right-aligned in ten characters.
std::string scoreField(int32_t score) {
  std::string text = std::to_string(score);
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

// " 1. Name": four characters before the name, five for rank 10.
std::string entryText(int rank, const std::string& name) {
  return " " + std::to_string(rank) + ". " + name;
}

// E from column 11 (10 for rank 10), the score field from column 57; a name that reaches
// column 57 pushes the score onto a line of its own.
std::string plainEntry(int rank, int32_t score, const std::string& name) {
  const std::string e = entryText(rank, name);
  const size_t before = rank == 10 ? 9 : 10;
  const size_t lastColumn = before + e.size();
  std::string line = std::string(before, ' ') + e;
  if (lastColumn >= 57)
    line += kCrLf + std::string(56, ' ');
  else
    line += std::string(56 - lastColumn, ' ');
  return line + scoreField(score) + kCrLf;
}

// A rank nobody holds yet: the list keeps "0,NO NAME" there, but the caller's screen shows a
// dotted place to take rather than a player called NO NAME with nothing.
bool isOpenRank(int32_t score, const std::string& name) { return score == 0 && name == kNoName; }

// The score field always starts at column 61; a gap of 0 or less goes into the sequence as it is.
std::string ansiEntry(int rank, int32_t score, const std::string& name) {
  const std::string colour = kEsc + (rank == 1 ? "[1;31;40m" : "[1;36;40m");
  const std::string indent = rank == 10 ? "[10C" : "[11C";
  if (isOpenRank(score, name))
    return colour + kEsc + indent + entryText(rank, "") + kEsc + "[0;36;40m" +
           std::string(kOpenRankDots, kMiddleDot) + kCrLf;
  const std::string e = entryText(rank, name);
  const int gap = (rank == 10 ? 50 : 49) - static_cast<int>(e.size());
  return colour + kEsc + indent + e + colour + kEsc + "[" + std::to_string(gap) + "C" +
         scoreField(score) + kCrLf;
}

int centringPad(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

std::string blanks(int count) {
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, ' ');
}

}  // namespace

std::string ownBulletinName(const std::string& programFileBase) {
  return text::trimBlanks(programFileBase) + ".BLT";
}

void properName(std::string& name) {
  name = text::lowerCase(text::trimBlanks(name));
  if (name.size() < 2) return;
  name[0] = text::upperCase(name[0]);
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i - 1] == ' ') name[i] = text::upperCase(name[i]);
}

std::string ansiBulletinName(const std::string& bulletinFile) {
  // "/" is a separator on this system as well as "\".
  const size_t slash = bulletinFile.find_last_of("\\/");
  const size_t split = slash == std::string::npos ? 0 : slash + 1;
  const std::string directory = bulletinFile.substr(0, split);
  std::string name = bulletinFile.substr(split);
  const size_t dot = name.find('.');
  if (dot == 8)
    name[7] = 'G';
  else if (dot != std::string::npos)
    name.insert(dot, "G");
  else if (name.size() < 8)
    name += "G";
  else
    name = name.substr(0, 7) + "G";
  return directory + name;
}

std::string withoutControlCharacters(const std::string& name) {
  std::string kept;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) kept += c;
  }
  return kept;
}

std::string storedName(const std::string& name) {
  std::string kept = withoutControlCharacters(name);
  if (kept.size() > kLongestName) kept.resize(kLongestName);
  return kept;
}

bool enterScore(Scores& scores, Names& names, int32_t score, const std::string& userName) {
  std::string name = storedName(userName);
  // The list holds names trimmed, so the caller is looked for by the trimmed name too; otherwise
  // a name with blanks around it would never find its own entry and could be listed twice.
  const std::string caller = text::upperCase(text::trimBlanks(name));
  int end = kRanks - 1;
  for (int i = 0; i < kRanks; ++i) {
    if (text::upperCase(names[static_cast<size_t>(i)]) != caller) continue;
    if (scores[static_cast<size_t>(i)] >= score) return false;
    end = i;
    break;
  }
  int k = 0;
  while (k < kRanks && scores[static_cast<size_t>(k)] >= score) ++k;
  if (k == kRanks) return false;
  for (int i = end; i > k; --i) {
    scores[static_cast<size_t>(i)] = scores[static_cast<size_t>(i - 1)];
    names[static_cast<size_t>(i)] = names[static_cast<size_t>(i - 1)];
  }
  properName(name);
  scores[static_cast<size_t>(k)] = score;
  names[static_cast<size_t>(k)] = name;
  return true;
}

std::string entryLine(int32_t score, const std::string& name) {
  return text::numberItem(score) + "," + name + kCrLf;
}

void parseEntryLine(const std::string& line, int32_t& score, std::string& name) {
  const size_t comma = line.find(',');
  if (comma == std::string::npos) {
    score = 0;
    name.clear();
    return;
  }
  std::string number;
  for (char c : line.substr(0, comma))
    if (c != ' ') number += c;
  score = text::textToInt32(number);
  // The list is a file anyone with the directory may have written: its names go to the
  // bulletins and every caller's screen only as a name the game itself would have stored.
  name = storedName(line.substr(comma + 1));
}

BulletinTexts bulletinTexts(const std::string& programName, const std::string& bulletinFile,
                            const platform::WallTime& now, const Scores& scores,
                            const Names& names) {
  const std::string title = programName + " Top Ten Scores";
  const std::string dateLine =
      "Last updated on " + platform::dateText(now) + " at " + platform::hoursMinutesText(now);
  const int pad = centringPad(title);
  const int pad2 = centringPad(dateLine);
  const std::string doubleLine(79, kDoubleBar);
  const std::string yellow = kEsc + "[1;33;40m";

  BulletinTexts texts;
  texts.plain = blanks(pad) + title + kCrLf;
  texts.plain += blanks(pad2) + dateLine + kCrLf;
  texts.plain += std::string(79, '=') + kCrLf;
  texts.ansi = kEsc + "[1;37;40m" + kEsc + "[" + std::to_string(pad) + "C" + title + kCrLf;
  texts.ansi += kEsc + "[1;32;40m" + kEsc + "[" + std::to_string(pad2) + "C" + dateLine + kCrLf;
  texts.ansi += yellow + doubleLine + kCrLf;
  texts.list = bulletinFile + kCrLf;
  for (int i = 0; i < kRanks; ++i) {
    const auto at = static_cast<size_t>(i);
    texts.list += entryLine(scores[at], names[at]);
    texts.plain += plainEntry(i + 1, scores[at], names[at]);
    texts.ansi += ansiEntry(i + 1, scores[at], names[at]);
  }
  texts.plain += std::string(79, '=') + kCrLf;
  texts.ansi += yellow + doubleLine + kCrLf;
  return texts;
}

void readTopTen(output::Kit& kit, std::string& listName, std::string& bulletinFile, Scores& scores,
                Names& names) {
  listName = text::trimBlanks(kit.ds.programFileBase) + ".BUL";
  std::string bytes;
  try {
    const bool found = kit.sys.files.fileExists(listName);
    if (found) bytes = kit.sys.files.readFile(listName);
    // A list that is no text at all (a NUL byte, an endless line) is damaged the same way.
    int lineCount = 0;
    std::string noText;
    try {
      lineCount = dropfiles::parseLines(bytes, kRanks + 1, dropfiles::AtEnd::kStop, listName,
                                        kReadTopTenLine)
                      .linesInFile();
    } catch (const errors::KitError& error) {
      noText = error.what();
    }
    if (!noText.empty() || bytes.size() < kShortestList || lineCount < kRanks + 1) {
      // Otherwise every later play would fail on it the same way.
      if (found)
        output::logRepair(
            kit, (noText.empty() ? listName + " held " + std::to_string(lineCount) + " of its " +
                                       std::to_string(kRanks + 1) + " lines"
                                 : noText) +
                     "; it was made anew with empty entries");
      // Removed first: a short file found under another case is re-created under this spelling.
      if (found) kit.sys.files.removeFile(listName);
      bytes = newListText(kit.ds.programFileBase);
      kit.sys.files.writeFileAtomic(listName, bytes);
    }
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, kReadTopTenLine);
  }
  const dropfiles::LineTable lines =
      dropfiles::parseLines(bytes, kRanks + 1, dropfiles::AtEnd::kFail, listName, kReadTopTenLine,
                            dropfiles::Blanks::kKeep);
  // The list's first line is data: the bulletins always go to the door's own name here, so a
  // planted list cannot aim the writes at another file.
  bulletinFile = ownBulletinName(kit.ds.programFileBase);
  if (text::upperCase(text::trimBlanks(lines[1])) != text::upperCase(bulletinFile))
    output::logRepair(kit, listName + ": line 1 named \"" + lines[1] + "\"; the bulletins are " +
                               bulletinFile + " and " + ansiBulletinName(bulletinFile));
  kit.ds.bulletinFile = bulletinFile;
  for (int i = 0; i < kRanks; ++i) {
    const auto at = static_cast<size_t>(i);
    parseEntryLine(lines[i + 2], scores[at], names[at]);
  }
}

namespace {

TopTenUpdate updateOf(output::Kit& kit, const std::string& listName, const Scores& scores,
                      const Names& names) {
  const std::string& bulletinFile = kit.ds.bulletinFile;
  return {listName, bulletinFile,
          bulletinTexts(kit.ds.programName, bulletinFile, kit.sys.clock.now(), scores, names)};
}

}  // namespace

void writeBulletinFiles(output::Kit& kit, const TopTenUpdate& update) {
  try {
    kit.sys.files.writeFileAtomic(update.bulletinFile, update.texts.plain);
    kit.sys.files.writeFileAtomic(ansiBulletinName(update.bulletinFile), update.texts.ansi);
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, kWriteBulletinsLine);
  }
}

void writeTopTenList(output::Kit& kit, const TopTenUpdate& update) {
  try {
    kit.sys.files.writeFileAtomic(update.listName, update.texts.list);
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, kWriteBulletinsLine);
  }
}

void writeBulletins(output::Kit& kit, const std::string& listName, const Scores& scores,
                    const Names& names) {
  const TopTenUpdate update = updateOf(kit, listName, scores, names);
  writeBulletinFiles(kit, update);
  writeTopTenList(kit, update);
}

TopTenUpdate enterTopTenScore(output::Kit& kit, int32_t score) {
  std::string listName;
  std::string bulletinFile;
  Scores scores{};
  Names names;
  readTopTen(kit, listName, bulletinFile, scores, names);
  enterScore(scores, names, score, kit.ds.userName);
  return updateOf(kit, listName, scores, names);
}

void addTopTenScore(output::Kit& kit, int32_t score) {
  const TopTenUpdate update = enterTopTenScore(kit, score);
  writeBulletinFiles(kit, update);
  writeTopTenList(kit, update);
}

}  // namespace bulletins
