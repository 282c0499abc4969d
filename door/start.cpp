#include "door/start.h"

#include <string_view>

#include "door/delay.h"
#include "door/exit.h"
#include "door/start_notice.h"
#include "door/time_check.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "output/error_report.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/writer.h"
#include "platform/files.h"
#include "platform/line_choice.h"
#include "text/text_number.h"
#include "text/text_parts.h"

namespace door {

namespace {

// Locations named in the error report.
constexpr int kConfigReadLine = 110;
constexpr int kConfigLinesLine = 120;
constexpr int kLineOpenLine = 140;
constexpr int kDropFileNameLine = 150;
// The local screen's width, less the column a full line would wrap the cursor from.
constexpr size_t kListWidth = 79;

std::string environmentText(const output::Kit& kit, const std::string& name) {
  return kit.sys.environment.get(name).value_or(std::string());
}

// "%NAME%" replaced by the variable NAME's value, the first time it stands in the text.
void replaceFirst(const output::Kit& kit, std::string& text, const std::string& name) {
  const std::string marker = "%" + name + "%";
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), environmentText(kit, name));
}

// "/" and one character after it, or "%IRQ%" anywhere once a "/" is there; 0 is the driver's
// default line.
int16_t irqOption(const output::Kit& kit) {
  const std::string& tail = kit.ds.commandTail;
  const size_t slash = tail.find('/');
  if (slash == std::string::npos) return 0;
  if (text::contains(tail, "%IRQ%")) return text::textToInt16(environmentText(kit, "IRQ"));
  return text::textToInt16(tail.substr(slash + 1, 1));
}

std::string configPath(const std::string& tail) {
  return text::trimBlanks(tail.substr(0, tail.find(' ')));
}

// A word after the configuration file that names a drop file is this visit's drop file, so
// that one menu entry serves every node. Any other word there (LOCAL, the interrupt option,
// the node and socket some BBSes append to every door's command line) is none.
std::string commandLineDropFile(const std::string& tail) {
  const size_t first = tail.find_first_of(" \t");
  if (first == std::string::npos) return {};
  const size_t at = tail.find_first_not_of(" \t", first);
  if (at == std::string::npos) return {};
  const std::string word = tail.substr(at, tail.find_first_of(" \t", at) - at);
  return dropfiles::kindNamedBy(word) != nullptr ? word : std::string();
}

void setLocalMode(output::Kit& kit, const platform::WallTime& now) {
  auto& ds = kit.ds;
  ds.userName = "SysOp";
  ds.firstName = "SysOp";
  ds.minutesLeft = 999;
  ds.timesOn = 1;
  ds.bbsName = "Local";
  ds.comPortNumber = 1;
  ds.nodeNumber = 1;
  ds.screenDisplayOn = -1;
  ds.logonTimeText = platform::hoursMinutesText(now);
  ds.logonMinuteOfDay = text::minuteOfDayFrom(ds.logonTimeText);
  const std::string date = platform::dateText(now);  // mm-dd-yyyy
  ds.lastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(date.size() - 2);
  ds.connectSpeedText = "LOCAL";
  ds.dteRateText = "LOCAL";
  ds.ansiTerminal = -1;
  ds.ansiColor = -1;
}

[[noreturn]] void refuseMissingConfigPath(output::Kit& kit) {
  kit.sys.console.resume();
  output::writeLocal(kit, output::LocalSteps()
                              .clear()
                              .bell()
                              .move(20, 20)
                              .text("No Configuration file has been specified!")
                              .newLine());
  delaySeconds(kit, 3);
  throw platform::ProgramEnd{1};
}

[[noreturn]] void refuseDropFileName(output::Kit& kit) {
  kit.sys.console.resume();
  output::LocalSteps steps;
  steps.bell().newLine();
  steps.text("Configuration error!  You must specify the path to one of the following:").newLine();
  for (const std::string& line : dropfiles::listedKindLines(kListWidth)) steps.text(line).newLine();
  output::writeLocal(kit, steps);
  delaySeconds(kit, 3);
  throw platform::ProgramEnd{1};
}

using dropfiles::SmallFileNotice;

// Up to the given seconds; a key on the local keyboard (or a hang-up) ends the wait early.
void waitSecondsOrKey(output::Kit& kit, int seconds) {
  const int64_t until = kit.sys.clock.monotonicMs() + seconds * 1000;
  for (;;) {
    if (!kit.sys.console.readKey().empty() || kit.sys.line.hangupSignalled()) return;
    const int64_t left = until - kit.sys.clock.monotonicMs();
    if (left <= 0) return;
    kit.sys.waiter.waitForInput(static_cast<int>(left));
  }
}

[[noreturn]] void refuseSmallFile(output::Kit& kit, const dropfiles::TooSmallFile& error,
                                  SmallFileNotice notice) {
  kit.sys.console.resume();
  output::LocalSteps steps;
  steps.bell();
  const bool red =
      notice == SmallFileNotice::kRedPath || notice == SmallFileNotice::kRedPathThenWait;
  if (red) steps.attribute(output::kLightRed, output::kBlack);
  output::writeLocal(kit, steps.text("Error reading " + error.path()).newLine());
  if (notice == SmallFileNotice::kRedPathThenWait) waitSecondsOrKey(kit, 3);
  throw platform::ProgramEnd{1};
}

// A reader's refusals of the file end the door here, each the way its kind shows them.
void runReader(output::Kit& kit, const dropfiles::DropFileKind& kind,
               const dropfiles::LineTable& config) {
  try {
    kind.read(kit.ds, {kit.sys.files, kit.sys.clock, kit.sys.environment}, config);
  } catch (const dropfiles::TooSmallFile& error) {
    refuseSmallFile(kit, error, kind.smallFile);
  } catch (const dropfiles::NoCaller&) {
    throw platform::ProgramEnd{0};
  }
}

// Whatever the format, a drop file that names no caller is no drop file a BBS wrote (an empty
// file, random bytes under a drop file's name): damaged, and nothing is written back.
void refuseNamelessCaller(const dropfiles::DoorState& ds) {
  if (text::trimBlanks(ds.userName).empty())
    throw errors::KitError(errors::kInputPastEnd, kDropFileNameLine, ds.dropFilePath,
                           ds.dropFilePath + " gives no user name");
}

// Read whole and at once, by the kit's rules for line files (CR LF, or the bare line ends a
// file edited on Linux has), each line as it stands.
dropfiles::LineTable readConfiguration(output::Kit& kit, const std::string& path) {
  const std::string bytes = dropfiles::readWholeFile(kit.sys.files, path, kConfigReadLine);
  dropfiles::LineTable line = dropfiles::parseLines(bytes, 6, dropfiles::AtEnd::kStop, path,
                                                    kConfigLinesLine, dropfiles::Blanks::kKeep);
  if (line.linesInFile() < 4)
    throw errors::KitError(errors::kInputPastEnd, kConfigLinesLine, path,
                           "configuration file " + path + " holds fewer than 4 lines");

  auto& ds = kit.ds;
  // line 1: the drop file; the variables' values keep their own case
  std::string dropPath = text::upperCase(text::trimBlanks(line[1]));
  replaceFirst(kit, dropPath, "PCBDRIVE");
  replaceFirst(kit, dropPath, "PCBDIR");
  ds.dropFilePath = dropPath;
  // line 2: the BBS name; lines 3 and 4 must be there but say nothing the door uses
  ds.bbsName = text::trimBlanks(line[2]);
  return line;
}

// The reader is that of the first kind that names the path (the kinds' order).
void readDropFile(output::Kit& kit, const dropfiles::LineTable& config) {
  const dropfiles::DropFileKind* kind = dropfiles::kindNamedBy(kit.ds.dropFilePath);
  if (kind == nullptr) refuseDropFileName(kit);
  runReader(kit, *kind, config);
}

// DOOR32.SYS names the caller's line itself; a COMn the sysop set still comes first. A local
// logon from a BBS (any kind's) is a caller the BBS relays on standard I/O, whatever the ports
// say: only LOCAL on the command line is the sysop at the door's own keyboard.
platform::HandedLine handedLine(const dropfiles::DoorState& ds, bool localLogon) {
  return platform::handedLineFor(ds.commType, ds.commHandle, localLogon);
}

void openCallersLine(output::Kit& kit, bool localLogon) {
  auto& ds = kit.ds;
  auto& line = kit.sys.line;
  const dropfiles::DropFileKind* kind = dropfiles::kindNumbered(ds.dropFileKind);
  if (localLogon || (kind != nullptr && kind->namesCallersLine))
    line.useWhenUnset(handedLine(ds, localLogon));
  try {
    line.open(localLogon ? 1 : ds.comPortNumber, ds.irqNumber, 8, 0, 0, 2);
  } catch (const platform::DamagedHandle& error) {
    // Nothing was read from the handle or written to it, and nothing is handed back.
    kit.dropFileTaken = false;
    throw errors::KitError(errors::kBadFileNumber, kLineOpenLine, ds.dropFilePath,
                           ds.dropFilePath + " names handle " + std::to_string(error.fd()) +
                               ", which is no socket or terminal: the drop file is damaged");
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, kLineOpenLine);
  }
}

// A console the sysop named that the caller's bytes reach is no sysop's console: it is given
// up, and a named one is refused in GTWICK.ERR.
void keepConsoleOffTheCallersLine(output::Kit& kit) {
  auto& console = kit.sys.console;
  if (!console.present() || !console.reachedBy(kit.sys.line)) return;
  const std::string named = console.namedPath();
  console.detach();
  if (!named.empty())
    output::logRefusal(kit, "SPRIZZLE_CONSOLE " + named +
                                " is the caller's line; the door runs without a console");
}

}  // namespace

std::string commandTailFrom(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (!tail.empty()) tail += ' ';
    tail += argv[i];
  }
  return text::upperCase(text::trimLeadingBlanks(tail));
}

void checkDosVersion(output::Kit& kit, int major) {
  if (major >= 3) return;
  kit.sys.console.resume();
  output::writeLocal(kit, output::LocalSteps()
                              .bell()
                              .clear()
                              .newLine()
                              .text("This program requires the use of DOS 3.x and above!!")
                              .newLine()
                              .bell());
  delaySeconds(kit, 3);
  exitDoor(kit, "N");
}

void completeStartDoor(output::Kit& kit) {
  auto& ds = kit.ds;
  if (ds.firstName.empty()) {
    const size_t blank = ds.userName.find(' ');
    if (blank != std::string::npos) ds.firstName = ds.userName.substr(0, blank);
  }
  // The drop file's own word for a local call names no sysop: without LOCAL on the command
  // line it is a caller on standard I/O under the drop file's name and time.
  const bool local = dropfiles::startedLocal(ds);
  const bool localLogon = !local && ds.connectSpeedText == "LOCAL";
  ds.localMode = local && ds.connectSpeedText == "LOCAL" ? 1 : 0;

  auto& line = kit.sys.line;
  if (ds.localMode == 0) {
    openCallersLine(kit, localLogon);
    kit.carrierHandler = [&kit] { carrierLost(kit); };
    kit.carrierEventEnabled = true;
    line.setWriteGiveUp([&kit] { return limitPassedWhileWriting(kit); });
    keepConsoleOffTheCallersLine(kit);
  }

  // The sysop keys reach a shell, security levels and the time limit, so they are granted
  // only to the word LOCAL typed by whoever started the door, or to a console the sysop named
  // that the caller's line does not reach.
  ds.sysopKeysAllowed = (local || kit.sys.console.interactive()) ? 1 : 0;

  // The caller's first byte; taking the sysop's keyboard and screen (its mode and the hooks
  // that put it back) waits until it is out, since none of it decides that byte. The local
  // screen's part is only held until then.
  output::clearScreen(kit, 0);
  kit.sys.console.resume();
}

void getDosVersion(int& major, int& minor) {
  major = 3;
  minor = 30;
}

// The console is taken (resume) once the caller's first byte is out, or by whatever shows
// the sysop something before that: a refusal or an error report.
void startDoor(output::Kit& kit) {
  auto& ds = kit.ds;

  int major = 0;
  int minor = 0;
  getDosVersion(major, minor);
  checkDosVersion(kit, major);

  // The door's start is this moment, broken down once the caller's first byte is out: only
  // the time figures look at it, and they come after that byte.
  const platform::ClockReading started = kit.sys.clock.read();
  const auto noteStart = [&kit](const platform::WallTime& now) {
    kit.ds.doorStartMinuteOfDay = static_cast<int16_t>(minuteOfDay(now));
    kit.ds.lastKeySecondOfDay = secondsOfDay(now);
  };
  ds.timeAdjustMinutes = 0;
  ds.crlf = "\r\n";
  ds.irqNumber = irqOption(kit);

  const std::string path = configPath(ds.commandTail);
  if (dropfiles::startedLocal(ds)) {
    const platform::WallTime now = kit.sys.clock.at(started);
    noteStart(now);
    setLocalMode(kit, now);
  } else {
    kit.afterFirstCallerByte = [&kit, started, noteStart] { noteStart(kit.sys.clock.at(started)); };
    if (path.empty()) refuseMissingConfigPath(kit);
    const std::string given = commandLineDropFile(ds.commandTail);
    ds.dropFilePath = given;
    // A local logon's own line is settled in the notice itself.
    const auto door32Line = [](const dropfiles::DoorState& d) { return handedLine(d, false); };
    tellCallerWhenRefused(kit, door32Line, [&] {
      const dropfiles::LineTable config = readConfiguration(kit, path);
      if (!given.empty()) ds.dropFilePath = given;
      readDropFile(kit, config);
      refuseNamelessCaller(ds);
    });
    kit.dropFileTaken = true;
  }
  completeStartDoor(kit);
}

}  // namespace door
