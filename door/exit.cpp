#include "door/exit.h"

#include <algorithm>
#include <tuple>

#include "door/delay.h"
#include "door/start.h"
#include "dropfiles/drop_file_kinds.h"
#include "output/attach_console.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "output/writer.h"
#include "text/text_number.h"

namespace door {

namespace {

// Blanks that centre a text of this length on a terminal that cannot be told where to write.
int centringBlanks(size_t plainLength) {
  const size_t counted = std::min<size_t>(plainLength, 78);
  return text::toInt16((output::kScreenColumns - static_cast<long double>(counted)) / 2);
}

void showCentred(output::Kit& kit, const output::Markup& text, size_t plainLength, int fgColor,
                 int newLine) {
  if (kit.ds.ansiTerminal == -1) {
    output::showText(kit, text, {.fgColor = fgColor, .newLine = newLine != 0, .centered = true});
  } else {
    output::showText(kit, output::Markup(std::string(centringBlanks(plainLength), ' ')) + text,
                     {.fgColor = fgColor, .newLine = newLine != 0});
  }
}

void showFarewell(output::Kit& kit) {
  const std::string& program = kit.ds.programName;
  const std::string bbs = text::trimBlanks(kit.ds.bbsName);
  output::newLines(kit, 1);
  showCentred(kit, output::Markup("Thank you for using ^" + program + "^"),
              ("Thank you for using " + program).size(), 14, 1);
  output::newLines(kit, 1);
  // The BBS name comes from the drop file: it is shown inside its span, never read as markup.
  showCentred(kit, output::Markup("Please wait while |").data(bbs).own("| reloads."),
              ("Please wait while " + bbs + " reloads.").size(), 11, 0);
  output::showText(kit, " ", {.newLine = true});
}

// The writer of the kind the reader stored; a kind the BBS never reads back has none.
void writeDropFile(output::Kit& kit) {
  const dropfiles::DropFileKind* kind = dropfiles::kindNumbered(kit.ds.dropFileKind);
  if (kind == nullptr) {
    output::writeLocal(kit,
                       output::LocalSteps().bell().text("Error writing System File!!").newLine());
    delaySeconds(kit, 4);
    return;
  }
  if (kind->write != nullptr)
    kind->write(kit.ds, {kit.sys.files, kit.sys.clock, kit.sys.environment});
}

// Where showText would put a text on the local screen, without a byte to the caller.
void showLocally(output::Kit& kit, const std::string& text, int fgColor, int row, int column) {
  const int shownRow = std::clamp<int>(row != 0 ? row : kit.ds.cursorRow, 1, output::kLastTextRow);
  const int shownColumn =
      std::clamp<int>(column != 0 ? column : kit.ds.cursorColumn, 1, output::kScreenColumns);
  // The sysop's screen is always an ANSI colour screen, whatever the caller's terminal was,
  // and the BBS name is data, shown as written, markup characters included.
  auto& ds = kit.ds;
  const auto saved = std::tuple(ds.ansiColor, ds.ansiTerminal);
  ds.ansiColor = -1;
  ds.ansiTerminal = -1;
  const output::ShownText shown = output::buildShowText(
      kit, std::string_view(text), {.fgColor = fgColor, .row = row, .column = column});
  std::tie(ds.ansiColor, ds.ansiTerminal) = saved;
  output::writeLocal(kit, output::LocalSteps()
                              .move(shownRow, shownColumn)
                              .text(shown.output)
                              .attribute(output::kWhite, output::kBlack));
}

}  // namespace

void exitDoor(output::Kit& kit, const std::string& farewell) {
  auto& ds = kit.ds;
  // Started with the word LOCAL there is no caller to thank and no BBS to hand a file back to.
  if (dropfiles::startedLocal(ds)) {
    output::writeLocal(kit, output::LocalSteps().newLine().text("Returning you to DOS").newLine());
  } else {
    // A carrier lost during the farewell starts the exit again from inside showText; that
    // exit writes the drop file and ends the program, so this one never gets there.
    if (text::upperCase(farewell) == "Y") showFarewell(kit);
    kit.dropFileWriteBegun = true;
    writeDropFile(kit);
  }
  if (kit.sys.line.isOpen()) kit.sys.line.close();
  throw platform::ProgramEnd{0};
}

void handBackAfterFailure(output::Kit& kit) {
  if (!kit.dropFileTaken || kit.dropFileWriteBegun) return;
  kit.dropFileWriteBegun = true;
  try {
    writeDropFile(kit);
  } catch (const std::exception&) {
  }
}

void carrierLost(output::Kit& kit) {
  if (kit.attach != nullptr) kit.attach->setEndReason("The caller hung up.");
  // Clearing the screen sends to the dead line and raises the event again.
  kit.carrierEventEnabled = false;
  if (kit.ds.screenDisplayOn == -1) {
    output::clearScreen(kit, 0);
    showLocally(kit, "Carrier lost ...", 12, 10, 20);
    showLocally(kit, " Loading " + kit.ds.bbsName, 11, 0, 0);
    output::writeLocal(kit, output::LocalSteps().newLine());
  }
  exitDoor(kit, "N");
}

}  // namespace door
