#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "door/input.h"
#include "dropfiles/door_state.h"
#include "output/kit.h"
#include "output/screen.h"
#include "output/text_output.h"

namespace kit {

// Who the door is: its name and version go into the farewell and the status line; a caller
// who types nothing for the keyboard time-out is sent back to the BBS.
struct Identity {
  std::string name = "Door";
  std::string version;
  std::string fileBase = "DOOR";  // the door's short name, for its own files
  int keyboardTimeoutSeconds = 300;
};

// What a door needs of the parts below by a short name: what was typed, the door's own text
// with markup, and how text is placed and coloured (showText's options).
using door::Input;
using output::Markup;
using output::TextOptions;

// One caller's visit, opened from the command line: what a door's code talks to.
class Door {
 public:
  explicit Door(output::Kit& kit) : kit_(kit) {}

  // Data (anything not written in the door's source) is shown exactly as it is.
  void write(std::string_view text, const TextOptions& options = {});
  // The door's own text, whose colour spans are read.
  void write(const Markup& text, const TextOptions& options = {});
  // Either, then a line end.
  void say(std::string_view text, const TextOptions& options = {});
  void say(const Markup& text, const TextOptions& options = {});

  // One key; timeoutSeconds 0 waits for ever (the keyboard time-out still holds).
  Input readKey(int timeoutSeconds = 0);
  // A line of at most maxLength characters (0: no limit), echoed in the given colours.
  Input readLine(int maxLength, int timeoutSeconds = 0, int fgColor = output::kWhite,
                 int bgColor = output::kBlack);

  void clearScreen();
  // A screen file from the door's directory, page by page.
  void showFile(const std::string& fileName);
  void pressEnter();

  // The caller's name as the drop file gave it, and minutes left of the visit.
  const std::string& callerName() const;
  int minutesLeft() const;

  // The farewell, the drop file written back, the line closed. Returning from the visit does
  // the same.
  [[noreturn]] void leave();

  // Everything below the facade: the record and the machine (files, clock, line).
  output::Kit& kit() { return kit_; }
  dropfiles::DoorState& state() { return kit_.ds; }

 private:
  output::Kit& kit_;
};

// The whole life of a door: the machine set up, the visit opened from the command line (the
// configuration file naming the drop file, or LOCAL for the sysop at the console), the visit
// run, and every way out handled: the drop file written back and a failure reported and
// logged. Returns the program's exit status.
int run(int argc, char** argv, const Identity& identity, const std::function<void(Door&)>& visit);

}  // namespace kit
