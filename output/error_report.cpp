// Placeholder until the real routine lands.
#include "output/error_report.h"

namespace output {

std::string errorText(int) { return "Undefined error"; }
std::string errorLogLine(int, int, const std::string&, const std::string&) { return {}; }
void reportError(Kit&, int, int, const std::string&) { throw platform::ProgramEnd{1}; }
void reportError(Kit& kit, const dropfiles::KitError& error) {
  reportError(kit, error.errorNumber(), error.errorLine(), error.path());
}

}  // namespace output
