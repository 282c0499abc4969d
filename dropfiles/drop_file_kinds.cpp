/*
 * Keeps one constant table of the drop file formats, each row joining a name test to its reader,
 * its writer and a few traits. A path finds its row through kindNamedBy and a stored number
 * through kindNumbered; the row's functions then do the work on the DoorState. Both lookups return
 * pointers into the table, which last as long as the program and are not to be freed, or null when
 * no row matches. A null write marks a format that is not handed back, so it must be tested before
 * the call. Row order settles which name test wins, while listedAt alone orders the list of names
 * shown as text.
 */
#include "dropfiles/drop_file_kinds.h"

#include <algorithm>

#include "dropfiles/callinfo.h"
#include "dropfiles/chain_txt.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/userinfo.h"
#include "dropfiles/users_sys.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

using Machine = DropFileMachine;
using Config = LineTable;

// Tested from the top, so a name that another one ends in would go below it. A new kind is its
// own file pair with the reader and writer, a row here, its .cpp in the dropfiles library in
// CMakeLists.txt, and a row in the tests' table (tests/support/drop_file_kinds.h).
constexpr DropFileKind kKinds[] = {
    {.number = kDoor32SysKind,
     .name = "DOOR32.SYS",
     .test = NameTest::kEnding,
     .listedAs = "DOOR32.SYS",
     .listedAt = 1,
     .read = [](DoorState& ds, const Machine& m,
                const Config&) { readDoor32Sys(ds, m.files, m.clock); },
     .write = nullptr,  // no BBS reads it after the door
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = true,
     .carriesSysopFlag = false},
    {.number = kPcboardSysKind,
     .name = "PCBOARD.SYS",
     .test = NameTest::kEnding,
     .listedAs = "PCBOARD.SYS",
     .listedAt = 3,
     .read = [](DoorState& ds, const Machine& m,
                const Config&) { readPcboardSys(ds, m.files, m.environment); },
     .write = [](DoorState& ds, const Machine& m) { writePcboardSys(ds, m.files); },
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = true},
    // A PCBOARD.SYS beside it that is too small is named without its path.
    {.number = kUsersSysKind,
     .name = "USERS.SYS",
     .test = NameTest::kEnding,
     .listedAs = "USERS.SYS",
     .listedAt = 2,
     .read = [](DoorState& ds, const Machine& m,
                const Config&) { readUsersSys(ds, m.files, m.environment); },
     .write = [](DoorState& ds, const Machine& m) { writeUsersSys(ds, m.files, m.clock); },
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = true},
    {.number = kDoorSysKind,
     .name = "DOOR.SYS",
     .test = NameTest::kEnding,
     .listedAs = "DOOR.SYS",
     .listedAt = 4,
     .read = [](DoorState& ds, const Machine& m, const Config&) { readDoorSys(ds, m.files); },
     .write = [](DoorState& ds, const Machine& m) { writeDoorSys(ds, m.files); },
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    {.number = kCallInfoKind,
     .name = "CALLINFO.BBS",
     .test = NameTest::kEnding,
     .listedAs = "CALLINFO.BBS",
     .listedAt = 5,
     .read = [](DoorState& ds, const Machine& m, const Config&) { readCallInfo(ds, m.files); },
     .write = [](DoorState& ds, const Machine& m) { writeCallInfo(ds, m.files); },
     .smallFile = SmallFileNotice::kRedPathThenWait,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    {.number = kChainTxtKind,
     .name = "CHAIN.TXT",
     .test = NameTest::kEnding,
     .listedAs = "CHAIN.TXT",
     .listedAt = 9,
     .read = [](DoorState& ds, const Machine& m, const Config&) { readChainTxt(ds, m.files); },
     .write = nullptr,  // only read
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    {.number = kDorInfoKind,
     .name = "DORINFO",
     .test = NameTest::kWithinLastTwelve,
     .listedAs = "DORINFOx.DEF",
     .listedAt = 7,
     .read = [](DoorState& ds, const Machine& m,
                const Config&) { readDorInfo(ds, m.files, m.clock); },
     .write = [](DoorState& ds, const Machine& m) { writeDorInfo(ds, m.files); },
     .smallFile = SmallFileNotice::kRedPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    {.number = kSfDoorsKind,
     .name = "SFDOORS.DAT",
     .test = NameTest::kEnding,
     .listedAs = "SFDOORS.DAT",
     .listedAt = 8,
     .read = [](DoorState& ds, const Machine& m,
                const Config&) { readSfDoors(ds, m.files, m.clock); },
     .write = [](DoorState& ds, const Machine& m) { writeSfDoors(ds, m.files); },
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    // The DOOR.SYS beside it carries most of the caller's record, and is what goes back.
    {.number = kUserInfoKind,
     .name = "USERINFO.DAT",
     .test = NameTest::kEnding,
     .listedAs = "USERINFO.DAT",
     .listedAt = 6,
     .read =
         [](DoorState& ds, const Machine& m, const Config&) {
           // The DOOR.SYS goes first, so that a field both readers set ends up with the value from
           // USERINFO.DAT.
           readDoorSysBesideUserInfo(ds, m.files);
           readUserInfo(ds, m.files);
         },
     .write = [](DoorState& ds, const Machine& m) { writeDoorSysBesideUserInfo(ds, m.files); },
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
    {.number = kGtUserKind,
     .name = "GTUSER.BBS",
     .test = NameTest::kEnding,
     .listedAs = "GTUSER.BBS",
     .listedAt = 10,
     .read =
         [](DoorState& ds, const Machine& m, const Config& configuration) {
           // The one reader that uses the configuration lines. They are applied before the file is
           // read, so a field set by both keeps the file's value.
           takeGtUserPortAndNode(ds, configuration);
           readGtUser(ds, m.files, m.clock);
         },
     .write = nullptr,  // only read
     .smallFile = SmallFileNotice::kPath,
     .namesCallersLine = false,
     .carriesSysopFlag = false},
};

// The names in their listed places, each but the last two followed by a comma.
std::vector<std::string> listedWords() {
  // Pointers are sorted instead of the rows, because the table is constant and its own order
  // matters for matching.
  std::vector<const DropFileKind*> listed;
  for (const DropFileKind& kind : kKinds) listed.push_back(&kind);
  // The listedAt values must differ, as std::sort promises no order between equal ones.
  // PCBOARD.SYS, second in the table with listedAt 3, comes out third, after USERS.SYS.
  std::sort(listed.begin(), listed.end(),
            [](const DropFileKind* a, const DropFileKind* b) { return a->listedAt < b->listedAt; });
  std::vector<std::string> words;
  for (size_t i = 0; i < listed.size(); ++i) {
    const bool last = i + 1 == listed.size();
    // The "or" is a word of its own, so that a line may break before or after it.
    if (last && i > 0) words.push_back("or");
    std::string word(listed[i]->listedAs);
    // With ten kinds, indexes 0 to 7 get a comma, index 8 gets nothing and index 9 a full stop:
    // "SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS."
    word += last ? "." : i + 2 == listed.size() ? "" : ",";
    words.push_back(word);
  }
  return words;
}

}  // namespace

bool DropFileKind::names(std::string_view path) const {
  // DORINFO1.DEF is exactly twelve characters, so the window holds the whole file name whatever
  // its x is, and a directory called DORINFO further up the path does not count.
  if (test == NameTest::kWithinLastTwelve) return text::contains(text::rightText(path, 12), name);
  // Only the end is compared, so any directory may stand in front. Case counts: door.sys does not
  // match DOOR.SYS.
  return path.ends_with(name);
}

std::span<const DropFileKind> dropFileKinds() { return kKinds; }

const DropFileKind* kindNamedBy(std::string_view path) {
  for (const DropFileKind& kind : kKinds)
    if (kind.names(path)) return &kind;
  return nullptr;
}

// The number belongs to the format and is not its place in the table: DOOR32.SYS stands first but
// has number 10.
const DropFileKind* kindNumbered(int number) {
  for (const DropFileKind& kind : kKinds)
    if (kind.number == number) return &kind;
  return nullptr;
}

// Fills each line with as many words as fit. A word longer than the width is not cut but gets a
// line of its own, so a line can exceed the width in that case.
std::vector<std::string> listedKindLines(size_t width) {
  std::vector<std::string> lines;
  for (const std::string& word : listedWords()) {
    // The 1 is the blank between words. At width 25, "DOOR32.SYS," and "USERS.SYS," make 11 + 1 +
    // 10 = 22 and share a line; "PCBOARD.SYS," would make 35 and starts the next.
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

bool carriesSysopFlag(int number) {
  const DropFileKind* kind = kindNumbered(number);
  // A number without a row gives false; the null test must come first, since kind is read after
  // it.
  return kind != nullptr && kind->carriesSysopFlag;
}

}  // namespace dropfiles
