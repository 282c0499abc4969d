/*
 * Builds the platform parts one on another into a single kit, then runs a visit on that kit and
 * turns the two kinds of exception it catches into the kit's own error report.
 */
#include "door/system_kit.h"

#include "door/exit.h"
#include "errors/kit_error.h"
#include "output/error_report.h"

namespace door {

// named() reads sysopConsole_, so that member must be initialised before those that choose by it.
// Without a named console, namedTerminal_ gets -1 for both descriptors and the console runs on
// terminal_.
SystemKit::SystemKit(dropfiles::DoorState& ds, platform::SysopConsole::Start start)
    : utf8Locale_(platform::localeIsUtf8()),
      terminal_(0, 1, utf8Locale_),
      sysopConsole_(start, environment_),
      namedTerminal_(named() ? sysopConsole_.fd() : -1, named() ? sysopConsole_.fd() : -1,
                     utf8Locale_),
      line_(environment_, terminal_, clock_),
      terminalConsole_(named() ? namedTerminal_ : terminal_, clock_,
                       named() ? sysopConsole_.path() : std::string()),
      console_(terminalConsole_, clock_),
      waiter_(line_, console_, clock_),
      shell_(console_, sysopConsole_.shellOffered(), named() ? sysopConsole_.fd() : -1),
      sys_{clock_, line_, console_, waiter_, environment_, shell_, files_},
      kit_(ds, sys_) {
  if (sysopConsole_.kind() == platform::SysopConsole::Kind::kNone) terminalConsole_.detach();
  if (!sysopConsole_.refusal().empty()) output::logRefusal(kit_, sysopConsole_.refusal());
  kit_.attach = &console_;
}

void SystemKit::run(const std::function<void(output::Kit&)>& visit) {
  try {
    visit(kit_);
  } catch (const errors::KitError& e) {
    // Handed back before the report, since the report ends the program.
    handBackAfterFailure(kit_);
    output::reportError(kit_, e);
  } catch (const platform::IoError& e) {
    handBackAfterFailure(kit_);
    output::reportError(kit_, errors::kitErrorFrom(e, 0));
  }
}

}  // namespace door
