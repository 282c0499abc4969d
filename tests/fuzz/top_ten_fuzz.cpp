// The top-ten list file from any bytes, read by the kit from a scratch directory: it is read,
// recreated when damaged, or refused as Input Past End. Then a caller's score is entered and
// the three texts are made. Whatever the list's first line says, the bulletin is the door's own
// name (a repair is logged in the scratch directory). The list text reads back as the entries, a
// sorted list stays sorted with the caller at most once, and both bulletins have their fixed shape.
//
// Input: the list file; after a record separator (0x1e), "score,name" for the caller
// (1500 and "jANE   roe" when absent).

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bulletins/top_ten.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "support/fake_platform.h"
#include "text/text_number.h"

namespace {

const fuzz::ScratchDirectory& scratch() {
  static const fuzz::ScratchDirectory directory("top-ten");
  return directory;
}

bool sortedBestFirst(const bulletins::Scores& scores) {
  return std::is_sorted(scores.begin(), scores.end(), [](int32_t a, int32_t b) { return a > b; });
}

int timesListed(const bulletins::Names& names, const std::string& userName) {
  const std::string caller = text::upperCase(text::trimBlanks(bulletins::storedName(userName)));
  return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
    return text::upperCase(name) == caller;
  }));
}

void checkEntry(const bulletins::Scores& before, const bulletins::Names& beforeNames,
                const bulletins::Scores& after, const bulletins::Names& afterNames, int32_t score,
                const std::string& userName, bool entered) {
  if (!entered) {
    fuzz::require(before == after && beforeNames == afterNames,
                  "a score not entered changes nothing");
    return;
  }
  std::string stored = bulletins::storedName(userName);
  bulletins::properName(stored);
  int at = 0;
  while (at < bulletins::kRanks && !(after[static_cast<size_t>(at)] == score &&
                                     afterNames[static_cast<size_t>(at)] == stored))
    ++at;
  fuzz::require(at < bulletins::kRanks, "an entered score is on the list under the proper name");
  for (int i = 0; i < at; ++i)
    fuzz::require(after[static_cast<size_t>(i)] >= score, "only better or equal scores stay ahead");
  fuzz::require(before[static_cast<size_t>(at)] < score, "a score enters where it beats the entry");
  if (sortedBestFirst(before) && timesListed(beforeNames, bulletins::storedName(userName)) <= 1) {
    fuzz::require(sortedBestFirst(after), "a sorted list stays sorted");
    fuzz::require(timesListed(afterNames, bulletins::storedName(userName)) == 1,
                  "a caller is listed once");
  }
}

// E from column 11 (10 for rank 10); a name that makes it end at column 57 or later pushes the
// score onto a line of its own.
bool scoreOnItsOwnLine(int rank, const std::string& name) {
  const size_t before = rank == 10 ? 9 : 10;
  const size_t entryLength = (rank == 10 ? 5 : 4) + name.size();
  return before + entryLength >= 57;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  fuzz::require(start == text.size(), "a bulletin ends with its last line end");
  return lines;
}

void checkBulletins(const bulletins::BulletinTexts& texts, const bulletins::Names& names,
                    const bulletins::Scores& scores) {
  fuzz::require(linesOf(texts.ansi).size() == 14, "the ANSI bulletin has 14 lines");
  const std::vector<std::string> plain = linesOf(texts.plain);
  size_t line = 3;
  for (int rank = 1; rank <= bulletins::kRanks; ++rank) {
    const std::string& name = names[static_cast<size_t>(rank - 1)];
    if (scoreOnItsOwnLine(rank, name)) {
      fuzz::require(
          line < plain.size() &&
              plain[line].size() == (rank == 10 ? 9u : 10u) + (rank == 10 ? 5u : 4u) + name.size(),
          "a long entry has a line of its own", "rank " + std::to_string(rank));
      ++line;
    }
    fuzz::require(line < plain.size(), "every rank has its score line");
    const std::string digits = std::to_string(scores[static_cast<size_t>(rank - 1)]);
    if (digits.size() <= 10)
      fuzz::require(
          plain[line].size() == 66 &&
              plain[line].compare(56, 10, std::string(10 - digits.size(), ' ') + digits) == 0,
          "the score is right-aligned in the field at column 57",
          "rank " + std::to_string(rank) + ": " + plain[line]);
    ++line;
  }
  fuzz::require(line + 1 == plain.size(), "the plain bulletin ends with its double line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = fuzz::sections(fuzz::bytesOf(data, size), 2);
  int32_t score = 1500;
  std::string userName = "  jANE   roe ";
  if (const size_t comma = parts[1].find(','); comma != std::string::npos) {
    score = text::textToInt32(parts[1].substr(0, comma));
    userName = parts[1].substr(comma + 1);
  }

  scratch().clear();
  // The repair's log line goes to GTWICK.ERR in the current directory.
  static const bool inScratch = (std::filesystem::current_path(scratch().path()), true);
  (void)inScratch;
  testing_support::TestKit kit;
  kit.ds.programFileBase = scratch().path() + "/SPRZL33";
  kit.ds.programName = "Sprizzle!";
  kit.ds.userName = userName;
  const std::string listPath = kit.ds.programFileBase + ".BUL";
  std::ofstream(listPath, std::ios::binary) << parts[0];

  std::string listName, bulletinFile;
  bulletins::Scores scores{};
  bulletins::Names names;
  try {
    bulletins::readTopTen(kit.kit, listName, bulletinFile, scores, names);
  } catch (const errors::KitError& e) {
    fuzz::require(parts[0].size() >= 10, "a damaged list is recreated, not refused");
    fuzz::require(e.errorNumber() == errors::kInputPastEnd, "a short list is Input Past End");
    return 0;
  }
  fuzz::require(listName == listPath, "the list is the base name with .BUL");
  fuzz::require(kit.ds.bulletinFile == bulletinFile, "the bulletin's name is kept in the state");
  fuzz::require(bulletinFile == kit.ds.programFileBase + ".BLT",
                "the bulletin is always the door's own name");
  if (parts[0].size() < 10) {
    for (int i = 0; i < bulletins::kRanks; ++i)
      fuzz::require(
          scores[static_cast<size_t>(i)] == 0 && names[static_cast<size_t>(i)] == "NO NAME",
          "a new list has empty entries");
  }

  const bulletins::Scores before = scores;
  const bulletins::Names beforeNames = names;
  const bool entered = bulletins::enterScore(scores, names, score, userName);
  checkEntry(before, beforeNames, scores, names, score, userName, entered);

  const platform::WallTime now{1994, 7, 4, 14, 3, 22, 0};
  const bulletins::BulletinTexts texts =
      bulletins::bulletinTexts(kit.ds.programName, bulletinFile, now, scores, names);
  checkBulletins(texts, names, scores);

  // The list text reads back as the entries it was made from.
  const dropfiles::LineTable lines =
      dropfiles::parseLines(texts.list, bulletins::kRanks + 1, dropfiles::AtEnd::kFail, listName, 0,
                            dropfiles::Blanks::kKeep);
  fuzz::require(lines[1] == bulletinFile, "line 1 names the bulletin");
  for (int i = 0; i < bulletins::kRanks; ++i) {
    int32_t readScore = 0;
    std::string readName;
    bulletins::parseEntryLine(lines[i + 2], readScore, readName);
    fuzz::require(
        readScore == scores[static_cast<size_t>(i)] && readName == names[static_cast<size_t>(i)],
        "each entry reads back as written", "rank " + std::to_string(i + 1));
  }

  const std::string ansiName = bulletins::ansiBulletinName(bulletinFile);
  const size_t split = bulletinFile.find_last_of("\\/");
  const size_t nameAt = split == std::string::npos ? 0 : split + 1;
  fuzz::require(ansiName.compare(0, nameAt, bulletinFile, 0, nameAt) == 0,
                "the ANSI bulletin lies beside the plain one");
  fuzz::require(ansiName.find('G', nameAt) != std::string::npos,
                "the ANSI bulletin's name has its G");
  return 0;
}
