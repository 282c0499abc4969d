#pragma once

#include <functional>
#include <string_view>

#include "dropfiles/door_state.h"
#include "output/kit.h"
#include "platform/line.h"

namespace door {

// The one line a caller reads when the door cannot start for this node.
inline constexpr std::string_view kNotSetUpNotice =
    "Sprizzle is not set up for this node; please tell the sysop.";

// The line a DOOR32.SYS hands over for a port whose COMn is unset, as the start-up takes it.
using HandedLineOf = platform::HandedLine (*)(const dropfiles::DoorState&);

// Runs the start-up reading; when it refuses the visit (a kit error, or a refusal that ends
// the door with a status other than 0), the caller is told kNotSetUpNotice on the line they
// are known to be on, and the refusal goes on as before. Where that line is not known from
// the sysop's own settings (COMn, or a DOOR32.SYS that can be read and so names it), nothing
// is sent: the door's own terminal may be the sysop's.
void tellCallerWhenRefused(output::Kit& kit, HandedLineOf door32Line,
                           const std::function<void()>& readStart);

}  // namespace door
