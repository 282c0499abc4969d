#include "door/start_notice.h"

#include <string>

#include "dropfiles/door32_sys.h"
#include "dropfiles/drop_file_kinds.h"
#include "errors/kit_error.h"
#include "output/writer.h"
#include "platform/files.h"
#include "platform/system.h"
#include "text/text_parts.h"

namespace door {

namespace {

bool portNamed(const output::Kit& kit, int port) {
  const auto value = kit.sys.environment.get("COM" + std::to_string(port));
  return value && !value->empty();
}

// A DOOR32.SYS that can be read and names a caller says which line it hands over; one that
// cannot may name any descriptor at all.
bool door32NamesTheLine(output::Kit& kit, HandedLineOf door32Line) {
  dropfiles::DoorState peek;
  peek.dropFilePath = kit.ds.dropFilePath;
  try {
    dropfiles::readDoor32Sys(peek, kit.sys.files, kit.sys.clock);
  } catch (const std::exception&) {
    return false;
  }
  if (text::trimBlanks(peek.userName).empty()) return false;
  kit.sys.line.useWhenUnset(door32Line(peek));
  return true;
}

// The port whose line would have carried the caller, when the sysop's settings say which
// one that is; 0 when they do not.
int callersPort(output::Kit& kit, HandedLineOf door32Line) {
  const int read = kit.ds.comPortNumber;
  const int port = read >= 1 && read <= 4 ? read : 1;
  if (portNamed(kit, port)) return port;
  // A caller moved to another port's line leaves the door's own terminal to whoever started it.
  for (int other = 1; other <= 4; ++other)
    if (portNamed(kit, other)) return 0;
  const std::string& path = kit.ds.dropFilePath;
  if (path.empty()) return 0;
  // Every kind but those that name the caller's line puts a caller with no COMn on standard
  // I/O.
  const dropfiles::DropFileKind* kind = dropfiles::kindNamedBy(path);
  if (kind == nullptr || !kind->namesCallersLine) return port;
  return door32NamesTheLine(kit, door32Line) ? port : 0;
}

void tellCaller(output::Kit& kit, HandedLineOf door32Line) {
  auto& line = kit.sys.line;
  if (line.isOpen()) return;
  const int port = callersPort(kit, door32Line);
  if (port == 0) return;
  try {
    line.open(port, 0, 8, 0, 0, 2);
    output::writeCaller(kit, "\r\n" + std::string(kNotSetUpNotice) + "\r\n");
    line.close();
  } catch (const std::exception&) {
    // The line itself is what failed; GTWICK.ERR still has the reason.
    line.close();
  }
}

}  // namespace

void tellCallerWhenRefused(output::Kit& kit, HandedLineOf door32Line,
                           const std::function<void()>& readStart) {
  try {
    readStart();
  } catch (const errors::KitError&) {
    tellCaller(kit, door32Line);
    throw;
  } catch (const platform::IoError&) {
    tellCaller(kit, door32Line);
    throw;
  } catch (const platform::ProgramEnd& end) {
    if (end.status != 0) tellCaller(kit, door32Line);
    throw;
  }
}

}  // namespace door
