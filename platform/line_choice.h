#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/line.h"
#include "platform/telnet_filter.h"
#include "platform/terminal.h"
#include "platform/transport.h"

namespace platform {

// What a drop file's comm type says the caller is on (line 1 of DOOR32.SYS).
inline constexpr int kCommLocal = 0;
inline constexpr int kCommSerial = 1;
inline constexpr int kCommTelnet = 2;

// The line a drop file hands over for its comm type and handle. A local logon from a BBS (of
// any kind) is a caller relayed on standard I/O, whatever the ports say.
HandedLine handedLineFor(int commType, int handle, bool localLogon);

// Which transport carries a port's caller, and whether telnet runs over it.
struct LineChoice {
  enum class Transport { kStandardIo, kDevice, kDescriptor, kMalformed };
  enum class Telnet { kNone, kByTheDoor, kDoneByTheBbs };
  Transport transport = Transport::kStandardIo;
  Telnet telnet = Telnet::kNone;
  std::string path;  // kDevice: the device's path
  int fd = -1;       // kDescriptor: the descriptor
  // The drop file's handle rather than a COMn setting: standard I/O when the descriptor is not
  // one the BBS left open for the door, refused when it is no socket or terminal.
  bool handed = false;
  // What names the line in an error: the COMn value or "descriptor N".
  std::string name;
};

// Port n's line from its COMn value (nullopt when unset) and the line a drop file handed over:
//   unset or empty   the handed line, else "stdio";
//   "stdio"          the door's standard input and output;
//   "fd:N"           inherited descriptor N, every byte passed as it is;
//   "telnet:N"       inherited descriptor N, on which the door speaks telnet itself;
//   anything else    a device path.
// A handed line that overridesPorts wins over any COMn value.
LineChoice chooseLine(const std::optional<std::string>& comSetting,
                      const std::optional<HandedLine>& handed);

// What opening a transport needs from the line.
struct TransportContext {
  Terminal& terminal;
  LineWatch& watch;
  // Kept across opens, so that telnet goes on where the last open on the socket left it.
  TelnetSession& telnet;
  int flowControl = 2;
};

// Opens the chosen transport, telnet stacked on it when chosen. `operation` names a COMn
// setting's open in errors ("open COM1"). Throws IoError when the line cannot be opened and
// DamagedHandle for a handed descriptor that is no socket or terminal.
std::unique_ptr<Transport> openTransport(const LineChoice& choice, const std::string& operation,
                                         const TransportContext& context);

}  // namespace platform
