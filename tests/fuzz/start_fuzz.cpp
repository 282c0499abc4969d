// The door's start-up from a command line, a configuration file and the drop file it names, on
// the fake machine with the files in a scratch directory. The command tail is made the way DOS
// delivers it; the start-up then either fills the record and opens the line, or ends the way
// the kit ends (its run-time error or a start-up refusal), nothing else.
//
// Input sections, split at the record separator (0x1e):
//   0  the arguments, split at NUL bytes;
//   1  the configuration file, written under the tail's first word;
//   2  the drop file, written under the name the tail's second word gives when that names a
//      drop file, else under the name line 1 of the configuration gives;
//   3  the file beside it that some kinds read first (the DOOR.SYS beside USERINFO.DAT,
//      the PCBOARD.SYS beside USERS.SYS).
// Names are written only inside the scratch directory, whose path is put in front of the
// configuration path and of line 1; an input that names a path elsewhere is skipped. The
// scratch path is given with DOS separators, so that its own "/" is not taken for the
// interrupt option.

#include <algorithm>
#include <fstream>

#include "door/start.h"
#include "errors/kit_error.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "support/drop_file_kinds.h"
#include "support/fake_platform.h"
#include "text/text_number.h"

namespace {

const fuzz::ScratchDirectory& scratch() {
  static const fuzz::ScratchDirectory directory("start");
  return directory;
}

bool endsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// A name that stays inside the scratch directory.
bool safeName(std::string_view name) {
  return !name.empty() &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name != "." && name != ".." && name.size() < 200;
}

void writeScratchFile(const std::string& name, const std::string& bytes) {
  std::ofstream(scratch().path() + "/" + name, std::ios::binary) << bytes;
}

// The scratch directory as a DOS path, ending in a separator.
const std::string& scratchPrefix() {
  static const std::string prefix = [] {
    std::string path = scratch().path() + "/";
    std::replace(path.begin(), path.end(), '/', '\\');
    const std::string upper = text::upperCase(path);
    if (text::contains(upper, "LOCAL") || text::contains(upper, "%IRQ%") ||
        text::contains(upper, " "))
      fuzz::fail("the scratch path must not hold LOCAL, %IRQ% or a blank", path);
    return path;
  }();
  return prefix;
}

void replaceFirst(std::string& text, std::string_view name) {
  if (const size_t at = text.find(name); at != std::string::npos) text.erase(at, name.size());
}

int expectedKind(std::string_view path) { return testing_support::expectedKindOf(path); }

// Where the tail's second word starts, when it names a drop file the door tells apart; npos
// when it names none.
size_t givenDropAt(const std::string& tail) {
  const size_t first = tail.find_first_of(" \t");
  if (first == std::string::npos) return std::string::npos;
  const size_t at = tail.find_first_not_of(" \t", first);
  if (at == std::string::npos) return std::string::npos;
  const std::string word = tail.substr(at, tail.find_first_of(" \t", at) - at);
  return expectedKind(word) != 0 ? at : std::string::npos;
}

int16_t expectedIrq(const std::string& tail, const std::string& irqVariable) {
  const size_t slash = tail.find('/');
  if (slash == std::string::npos) return 0;
  if (text::contains(tail, "%IRQ%")) return text::textToInt16(irqVariable);
  return text::textToInt16(tail.substr(slash + 1, 1));
}

void checkCommandTail(const std::vector<std::string>& args, const std::string& tail) {
  fuzz::require(tail.empty() || tail.front() != ' ', "the tail has no leading blank");
  fuzz::require(std::none_of(tail.begin(), tail.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
                "the tail is in upper case");
  std::string joined;
  for (size_t i = 1; i < args.size(); ++i) joined += (joined.empty() ? "" : " ") + args[i];
  fuzz::require(tail.size() <= joined.size() && endsWith(text::upperCase(joined), tail),
                "the tail is the arguments joined, less its leading blanks");
}

void checkStarted(const testing_support::TestKit& kit, const std::string& tail,
                  const std::string& dropName, const std::string& irqVariable) {
  const auto& ds = kit.ds;
  fuzz::require(ds.irqNumber == expectedIrq(tail, irqVariable),
                "the interrupt line follows the tail");
  fuzz::require(ds.crlf == "\r\n" && ds.timeAdjustMinutes == 0, "the start-up's own settings");
  fuzz::require(ds.timeLeftMinutes >= 0, "the minutes left are never below 0");
  const bool local = dropfiles::startedLocal(ds);
  const bool localLogon = !local && ds.connectSpeedText == "LOCAL";
  fuzz::require(ds.localMode == (local && ds.connectSpeedText == "LOCAL" ? 1 : 0),
                "local mode exactly for the word LOCAL with the connection speed LOCAL");
  // Port 0 opens nothing, as on the real line; a drop file's local logon is the caller on
  // standard I/O.
  fuzz::require(kit.line.isOpen() == (ds.localMode == 0 && (ds.comPortNumber != 0 || localLogon)),
                "the line is open exactly for a remote call on a port or a local logon");
  if (localLogon)
    fuzz::require(kit.line.usesStandardIo() && ds.sysopKeysAllowed == 0,
                  "a local logon is a caller on standard I/O without sysop keys");
  fuzz::require(
      ds.cursorRow >= 1 && ds.cursorRow <= 23 && ds.cursorColumn >= 1 && ds.cursorColumn <= 80,
      "the cursor is on the door's screen");
  if (ds.firstName.empty())
    fuzz::require(ds.userName.find(' ') == std::string::npos || ds.userName.front() == ' ',
                  "a first name is derived from the name before its first blank");
  if (dropfiles::startedLocal(ds)) {
    fuzz::require(ds.dropFileKind == 0 && ds.userName == "SysOp" && ds.minutesLeft == 999 &&
                      ds.bbsName == "Local" && ds.localMode == 1,
                  "the word LOCAL in the tail starts local mode");
    fuzz::require(ds.sysopKeysAllowed == 1, "the word LOCAL grants the sysop keys");
    return;
  }
  fuzz::require(ds.dropFileKind == expectedKind(dropName), "the reader is chosen by the name's end",
                dropName + " gave kind " + std::to_string(ds.dropFileKind));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = fuzz::sections(fuzz::bytesOf(data, size), 4);

  std::vector<std::string> args{"SPRIZZLE"};
  for (size_t start = 0; start <= parts[0].size();) {
    size_t end = std::min(parts[0].find('\0', start), parts[0].size());
    args.push_back(parts[0].substr(start, end - start));
    start = end + 1;
  }
  if (parts[0].empty()) args.pop_back();
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const std::string tail = door::commandTailFrom(static_cast<int>(argv.size()), argv.data());
  checkCommandTail(args, tail);

  // The configuration path is the tail's first word; it must stay inside the scratch directory.
  const std::string configName = text::trimBlanks(tail.substr(0, tail.find(' ')));
  if (!configName.empty() && !safeName(configName)) return 0;

  // Line 1 of the configuration names the drop file, also inside the scratch directory.
  const std::string& config = parts[1];
  const size_t lineEnd =
      std::min(config.find_first_of(std::string_view("\r\n\x1a", 3)), config.size());
  const std::string line1 = text::trimBlanks(config.substr(0, lineEnd));
  std::string dropName = text::upperCase(line1);
  replaceFirst(dropName, "%PCBDRIVE%");
  replaceFirst(dropName, "%PCBDIR%");
  if (!dropName.empty() && !safeName(dropName)) return 0;
  // A drop file named after the configuration file comes first, and stays inside too.
  const size_t givenAt = configName.empty() ? std::string::npos : givenDropAt(tail);
  if (givenAt != std::string::npos) {
    dropName = tail.substr(givenAt, tail.find_first_of(" \t", givenAt) - givenAt);
    if (!safeName(dropName)) return 0;
  }

  scratch().clear();
  const std::string& prefix = scratchPrefix();
  if (!configName.empty()) writeScratchFile(configName, prefix + line1 + config.substr(lineEnd));
  if (!dropName.empty()) writeScratchFile(dropName, parts[2]);
  if (endsWith(dropName, "USERINFO.DAT"))
    writeScratchFile(dropName.substr(0, dropName.size() - 12) + "DOOR.SYS", parts[3]);
  else if (endsWith(dropName, "USERS.SYS"))
    writeScratchFile(dropName.substr(0, dropName.size() - 9) + "PCBOARD.SYS", parts[3]);

  testing_support::TestKit kit;
  kit.line.opened = false;
  const std::string irqVariable = "7";
  kit.environment.values = {{"IRQ", irqVariable},
                            {"PCBDRIVE", ""},
                            {"PCBDIR", ""},
                            {"PCBDAT", prefix + "NO-PCBOARD.DAT"}};
  std::string placed = tail;
  if (givenAt != std::string::npos) placed.insert(givenAt, text::upperCase(prefix));
  kit.ds.commandTail = configName.empty() ? tail : text::upperCase(prefix) + placed;
  try {
    door::startDoor(kit.kit);
  } catch (const errors::KitError&) {
    return 0;
  } catch (const platform::ProgramEnd&) {
    return 0;
  }
  checkStarted(kit, kit.ds.commandTail, text::upperCase(prefix) + dropName, irqVariable);
  return 0;
}
