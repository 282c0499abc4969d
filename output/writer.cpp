/*
 * Delivers one rendered output to as many as three places, serving the caller's line before the
 * console and the mirror. Calling code fills an Output and queues console steps through the
 * chained LocalSteps methods; nothing is drawn until write replays them in order. The narrower
 * writers go through write too, so its rules hold for them.
 */
#include "output/writer.h"

#include <utility>

namespace output {

namespace {

// A kOutput step holds no bytes and takes them from the output being written; text and glyph steps
// carry their own. The kind decides what first and second mean: row and column, two colours, or
// top and bottom rows.
void applyStep(platform::Console& console, const LocalSteps::Step& step, const Output& output) {
  using Kind = LocalSteps::Kind;
  switch (step.kind) {
    case Kind::kOutput:
      console.write(output.bytes);
      break;
    case Kind::kText:
      console.write(step.bytes);
      break;
    case Kind::kGlyphs:
      console.writeGlyphs(step.bytes);
      break;
    case Kind::kMove:
      console.moveCursor(step.first, step.second);
      break;
    case Kind::kAttribute:
      console.setAttribute(step.first, step.second, step.flag);
      break;
    case Kind::kWindow:
      console.setWindow(step.first, step.second);
      break;
    case Kind::kCursor:
      console.showCursor(step.flag);
      break;
    case Kind::kClear:
      console.clear();
      break;
    case Kind::kNewLine:
      console.newLine();
      break;
    case Kind::kBell:
      console.bell();
      break;
  }
}

}  // namespace

Targets shownTo(const dropfiles::DoorState& ds) {
  // With localMode 0 and screenDisplayOn -1 the bits add up to 4 + 1 + 2 = 7. A screenDisplayOn of
  // 1 leaves the console out.
  Targets to = Target::kMirror;
  if (ds.localMode == 0) to = to | Target::kCaller;
  if (ds.screenDisplayOn == -1) to = to | Target::kConsole;
  return to;
}

LocalSteps& LocalSteps::output() {
  steps_.push_back({Kind::kOutput});
  return *this;
}

LocalSteps& LocalSteps::text(std::string_view pcBytes) {
  steps_.push_back({.kind = Kind::kText, .bytes = std::string(pcBytes)});
  return *this;
}

LocalSteps& LocalSteps::glyphs(std::string_view pcBytes) {
  steps_.push_back({.kind = Kind::kGlyphs, .bytes = std::string(pcBytes)});
  return *this;
}

LocalSteps& LocalSteps::move(int row, int column) {
  steps_.push_back({.kind = Kind::kMove, .first = row, .second = column});
  return *this;
}

LocalSteps& LocalSteps::attribute(int fgColor, int bgColor, bool blink) {
  steps_.push_back({.kind = Kind::kAttribute, .first = fgColor, .second = bgColor, .flag = blink});
  return *this;
}

LocalSteps& LocalSteps::window(int topRow, int bottomRow) {
  steps_.push_back({.kind = Kind::kWindow, .first = topRow, .second = bottomRow});
  return *this;
}

LocalSteps& LocalSteps::cursorShown(bool visible) {
  steps_.push_back({.kind = Kind::kCursor, .flag = visible});
  return *this;
}

LocalSteps& LocalSteps::clear() {
  steps_.push_back({Kind::kClear});
  return *this;
}

LocalSteps& LocalSteps::newLine() {
  steps_.push_back({Kind::kNewLine});
  return *this;
}

LocalSteps& LocalSteps::bell() {
  steps_.push_back({Kind::kBell});
  return *this;
}

LocalSteps& LocalSteps::then(const LocalSteps& more) {
  steps_.insert(steps_.end(), more.steps_.begin(), more.steps_.end());
  return *this;
}

void write(Kit& kit, const Output& output) {
  if (output.to.has(Target::kCaller)) {
    if (output.callerEnd.empty())
      kit.sys.line.sendString(output.bytes);
    else
      kit.sys.line.sendString(output.bytes + output.callerEnd);
    // The hook is emptied before it runs, so it fires once even if it writes to the caller itself.
    if (kit.afterFirstCallerByte) std::exchange(kit.afterFirstCallerByte, nullptr)();
  }
  if (reachesConsole(kit, output.to)) {
    if (output.local.empty())
      kit.sys.console.write(output.bytes);
    else
      for (const auto& step : output.local.steps()) applyStep(kit.sys.console, step, output);
  }
  // A mirrorBytes that is set but empty still replaces the bytes; only an unset one falls back to
  // them.
  if (output.to.has(Target::kMirror)) kit.mirror.feed(output.mirrorBytes.value_or(output.bytes));
}

bool reachesConsole(const Kit& kit, Targets to) {
  return to.has(Target::kConsole) && kit.sys.console.present();
}

void writeLocal(Kit& kit, const LocalSteps& steps) {
  // Without steps, write would fall back to the empty bytes and still make a console write.
  if (steps.empty()) return;
  write(kit, {.to = Target::kConsole, .local = steps});
}

void writeCaller(Kit& kit, std::string_view bytes) {
  write(kit, {.to = Target::kCaller, .bytes = std::string(bytes)});
}

// For "AB" with endsLine the caller gets AB, NUL, CR LF, and the mirror and console AB, CR LF.
// Without it the caller gets AB, NUL and the mirror AB, but the console keeps its CR LF.
Output fileText(Targets to, const std::string& text, bool endsLine) {
  const std::string lineEnd = endsLine ? "\r\n" : "";
  Output output{.to = to, .bytes = text, .callerEnd = std::string(1, '\0') + lineEnd};
  output.mirrorBytes = text + lineEnd;
  output.local.text(text + "\r\n");
  return output;
}

}  // namespace output
