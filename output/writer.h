#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/door_state.h"
#include "output/kit.h"

namespace output {

// The three places output can go: the caller's line, the sysop's console and the screen
// mirror (the door's memory of the caller's screen, for painting it again).
enum class Target : unsigned { kCaller = 1, kConsole = 2, kMirror = 4 };

class Targets {
 public:
  constexpr Targets() = default;
  constexpr Targets(Target target) : bits_(static_cast<unsigned>(target)) {}
  constexpr Targets operator|(Targets other) const {
    Targets joined;
    joined.bits_ = bits_ | other.bits_;
    return joined;
  }
  constexpr bool has(Target target) const { return (bits_ & static_cast<unsigned>(target)) != 0; }

 private:
  unsigned bits_ = 0;
};

constexpr Targets operator|(Target a, Target b) { return Targets(a) | Targets(b); }

// Who sees the door's text on this visit: the caller unless the door runs on the console
// alone, the console while the local display is on, and always the mirror.
Targets shownTo(const dropfiles::DoorState& ds);

// The console's copy of an output, as the steps the sysop's screen takes in order. Without
// steps the console gets the output's bytes as they are.
class LocalSteps {
 public:
  // The output's own bytes, through the console's ANSI interpretation.
  LocalSteps& output();
  LocalSteps& text(std::string_view pcBytes);
  // Every byte as its PC glyph, control codes included.
  LocalSteps& glyphs(std::string_view pcBytes);
  LocalSteps& move(int row, int column);
  LocalSteps& attribute(int fgColor, int bgColor, bool blink = false);
  LocalSteps& window(int topRow, int bottomRow);
  LocalSteps& cursorShown(bool visible);
  LocalSteps& clear();
  LocalSteps& newLine();
  LocalSteps& bell();
  LocalSteps& then(const LocalSteps& more);
  bool empty() const { return steps_.empty(); }

  enum class Kind {
    kOutput,
    kText,
    kGlyphs,
    kMove,
    kAttribute,
    kWindow,
    kCursor,
    kClear,
    kNewLine,
    kBell
  };
  struct Step {
    Kind kind = Kind::kOutput;
    int first = 0;
    int second = 0;
    bool flag = false;
    std::string bytes{};
  };
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// One output, rendered once. The caller's line and the mirror get `bytes`; what differs for a
// target is said here, once, rather than by separate writes.
struct Output {
  Targets to{};
  std::string bytes{};
  // After the bytes, on the caller's line alone, in the same send: the bell, a NUL.
  std::string callerEnd{};
  // The mirror's copy where it differs from the caller's (placed by position, say).
  std::optional<std::string> mirrorBytes{};
  LocalSteps local{};
};

// Sends the output to its targets: the caller first, so that nothing the sysop's screen or
// the mirror does delays the caller's copy, then the console, then the mirror. The caller's
// copy is one send, also when empty. A caller whose line has failed loses nothing for the
// others: the line stops and raises the carrier event, which the next polling point acts on.
void write(Kit& kit, const Output& output);

// True when an output to these targets reaches a console: one is there (named, the local
// game's, or attached) and the output is for it. Nothing is drawn for a console nobody has;
// one that attaches later is painted whole from the door's state.
bool reachesConsole(const Kit& kit, Targets to);

// Only the console, step by step (start-up notices, the status rows, error reports).
void writeLocal(Kit& kit, const LocalSteps& steps);
// Only the caller's line, exactly these bytes (the terminal probes, the start-up notice).
void writeCaller(Kit& kit, std::string_view bytes);

// A screen file's text, sent as it is: the caller's copy is followed by a NUL before its
// line end, and the console device ends every write of a file's text with a line end of its
// own, also for a joined animation whose own line ends were dropped.
Output fileText(Targets to, const std::string& text, bool endsLine);

}  // namespace output
