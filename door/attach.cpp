#include "door/attach.h"

#include <string>

#include "output/attach_console.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/status_line.h"
#include "output/writer.h"
#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "platform/unix_socket.h"

namespace door {

namespace {

constexpr const char* kNodesDirectory = "nodes";
// Where the detach key's legend goes on row 25: a gap of the statistics row, or over the shell
// key of the key legend, which an attached console never has.
constexpr int kDetachColumn = 51;
constexpr int kDetachColumnInLegend = 28;

std::string lineKind(const output::Kit& kit) {
  const auto& line = kit.sys.line;
  if (kit.ds.localMode != 0 || !line.isOpen()) return "local";
  if (line.usesStandardIo()) return "stdio";
  return line.isDevice() ? "device" : "socket";
}

output::attach::VisitInfo visitInfo(output::Kit& kit) {
  output::computeMinutes(kit);
  return {kit.ds.nodeNumber, platform::cp437ToUtf8(kit.ds.userName), kit.ds.timeLeftMinutes,
          lineKind(kit)};
}

// The console as the door has drawn it, for one console that has just attached.
void paintWhole(output::Kit& kit) {
  auto& ds = kit.ds;
  output::writeLocal(kit, output::LocalSteps()
                              .window(1, output::kScreenRows)
                              .attribute(output::kLightGrey, output::kBlack)
                              .clear());
  if (ds.screenDisplayOn != -1) {
    output::writeLocal(kit, output::LocalSteps().cursorShown(false));
    return;
  }
  const bool legend = ds.statusHelpShown != 0;
  output::repaintScreen(kit, false, true);
  if (legend) {
    ds.statusHelpShown = 0;
    output::toggleStatusHelp(kit);
  }
}

std::string detachLegend(const output::Kit& kit) {
  if (kit.ds.screenDisplayOn != -1) return {};
  const int column = kit.ds.statusHelpShown != 0 ? kDetachColumnInLegend : kDetachColumn;
  // Cursor and colours saved and put back around it, so the door's next bytes land as drawn.
  constexpr char kEsc = 0x1b;
  return std::string{kEsc, '7'} + "\x1b[25;" + std::to_string(column) + "H" +
         platform::attributeSequence(output::kBlack, output::kLightGrey, false) +
         std::string(output::attach::kDetachLegend) + std::string{kEsc, '8'};
}

}  // namespace

void openAttachPoint(output::Kit& kit) {
  if (kit.attach == nullptr || kit.attach->listening()) return;
  if (!platform::ownPrivateDirectory(kNodesDirectory)) return;
  kit.attach->setHooks({.info = [&kit] { return visitInfo(kit); },
                        .paint = [&kit] { paintWhole(kit); },
                        .overlay = [&kit] { return detachLegend(kit); }});
  kit.attach->listen(std::string(kNodesDirectory) + "/" + std::to_string(kit.ds.nodeNumber) +
                     ".sock");
}

}  // namespace door
