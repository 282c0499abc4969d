#include "output/error_report.h"

#include <exception>

#include "output/screen.h"
#include "output/writer.h"
#include "platform/files.h"
#include "platform/system.h"
#include "text/text_number.h"

namespace output {

namespace {

constexpr const char* kErrorLog = "GTWICK.ERR";

void showLocally(Kit& kit, int errorNumber, const std::string& path) {
  LocalSteps steps;
  steps.attribute(kLightRed, kBlack, true)
      .bell()
      .newLine()
      .text(errorText(errorNumber))
      .attribute(kWhite, kBlack)
      .text("  Aborting.......")
      .newLine();
  if (!path.empty()) steps.text("  File: " + text::printable(path)).newLine();
  steps.bell();
  writeLocal(kit, steps);
}

// Before the caller's line is open, the door's own terminal may still be the caller's: a BBS
// that runs doors on standard I/O sets no COMn. The report must never reach a caller, so it is
// then left to GTWICK.ERR alone.
bool terminalMayBeTheCallers(const Kit& kit) {
  if (dropfiles::startedLocal(kit.ds)) return false;
  if (kit.sys.line.isOpen()) return false;  // an open stdio line has detached the console
  for (int port = 1; port <= 4; ++port)
    if (platform::portSetting(kit.sys.environment, port) != "stdio") return false;
  return true;
}

void appendToLog(Kit& kit, const std::string& line) {
  try {
    kit.sys.files.appendFile(kErrorLog, line + "\r\n");
  } catch (const std::exception&) {
    // There is nowhere left to tell.
  }
}

// Shows (when shownLocally), logs and ends; whether the screen is the sysop's is decided once.
[[noreturn]] void report(Kit& kit, bool shownLocally, int errorNumber, int errorLine,
                         const std::string& path) {
  if (shownLocally) showLocally(kit, errorNumber, path);
  const platform::WallTime now = kit.sys.clock.now();
  const std::string line =
      errorLogLine(errorNumber, errorLine, platform::dateText(now), platform::timeText(now));
  // A BBS that runs doors on standard I/O logs what they write to standard error, and a caller
  // dropped back to the menu leaves the sysop nothing else to go on.
  std::string report = "sprizzle: " + line + ": " + errorText(errorNumber);
  if (!path.empty()) report += ": " + text::printable(path);
  platform::writeToErrorLog(report + " (also in GTWICK.ERR)\n");
  appendToLog(kit, line);
  throw platform::ProgramEnd{1};
}

// "Gatewick: <KIND> ON <date> AT <time>  <what>": what the door did on its own and went on
// past, so a log that cannot be written is passed over.
void logNote(Kit& kit, const char* kind, const std::string& what) {
  const platform::WallTime now = kit.sys.clock.now();
  appendToLog(kit, std::string("Gatewick: ") + kind + " ON " + platform::dateText(now) + " AT " +
                       platform::timeText(now) + "  " + text::printable(what));
}

}  // namespace

void logRepair(Kit& kit, const std::string& what) { logNote(kit, "REPAIRED", what); }

void logRefusal(Kit& kit, const std::string& what) { logNote(kit, "REFUSED", what); }

void logFailure(Kit& kit, const std::string& what) { logNote(kit, "FAILED", what); }

std::string errorText(int errorNumber) {
  switch (errorNumber) {
    case 1:
      return "NEXT without FOR";
    case 2:
      return "Syntax Error";
    case 3:
      return "RETURN without GOSUB";
    case 4:
      return "Out of DATA";
    case 5:
      return "Illegal Function Call";
    case 6:
      return "Overflow";
    case 7:
      return "Out of Memory";
    case 9:
      return "Subscript out of range";
    case 10:
      return "Duplicate Definition";
    case 11:
      return "Division by Zero";
    case 13:
      return "Type Mismatch";
    case 14:
      return "Out of String Space";
    case 24:
      return "Device Timeout";
    case 26:
      return "FOR without NEXT";
    case 29:
      return "WHILE without WEND";
    case 30:
      return "WEND without WHILE";
    case 50:
      return "FIELD overflow";
    case 52:
      return "Bad File Number";
    case 53:
      return "File not found";
    case 54:
      return "Bad File Mode";
    case 55:
      return "File already OPEN";
    case 57:
      return "Device I/O Error";
    case 58:
      return "File Already Exists";
    case 61:
      return "Disk Full";
    case 62:
      return "Input Past End";
    case 63:
      return "Bad record number";
    case 64:
      return "Bad file name";
    case 68:
      return "Device unavailable";
    case 70:
      return "Permission denied";
    case 75:
      return "Path/File access error";
    case 76:
      return "Path not found";
    default:
      return "Undefined error";
  }
}

std::string errorLogLine(int errorNumber, int errorLine, const std::string& date,
                         const std::string& time) {
  return "Gatewick: ERROR # " + text::numberItem(errorNumber) + " in Line" +
         text::numberItem(errorLine) + " ON " + date + " AT " + time;
}

void reportError(Kit& kit, int errorNumber, int errorLine, const std::string& path) {
  // A failure at start-up can come before the console was taken.
  kit.sys.console.resume();
  report(kit, !terminalMayBeTheCallers(kit), errorNumber, errorLine, path);
}

void reportError(Kit& kit, const errors::KitError& error) {
  kit.sys.console.resume();
  const bool shownLocally = !terminalMayBeTheCallers(kit);
  // Failures of the door control are shown on a cleared local text window.
  if (shownLocally) writeLocal(kit, LocalSteps().clear());
  report(kit, shownLocally, error.errorNumber(), error.errorLine(), error.path());
}

}  // namespace output
