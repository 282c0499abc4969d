#pragma once

#include <string>

#include "errors/kit_error.h"
#include "output/kit.h"

namespace output {

// "File not found", "Undefined error" ...
std::string errorText(int errorNumber);
// The GTWICK.ERR line without its line end.
std::string errorLogLine(int errorNumber, int errorLine, const std::string& date,
                         const std::string& time);

// Shows the failure on the local screen (never to the caller), appends it to GTWICK.ERR and
// ends the program with a non-zero status (throws platform::ProgramEnd).
[[noreturn]] void reportError(Kit& kit, int errorNumber, int errorLine,
                              const std::string& path = {});
[[noreturn]] void reportError(Kit& kit, const errors::KitError& error);

// A repair the kit made on its own, as one GTWICK.ERR line with the date and time; the play
// goes on, so a log that cannot be written is passed over. Control bytes are shown as "?".
void logRepair(Kit& kit, const std::string& what);
// The same for a caller the door turned away because of the files, not of the caller, and for
// a console the sysop named that the door could not take.
void logRefusal(Kit& kit, const std::string& what);
// "Gatewick: FAILED ON <date> AT <time>  <what>": a failure of the game itself, which has no
// report of its own, kept where the sysop finds the kit's.
void logFailure(Kit& kit, const std::string& what);

}  // namespace output
