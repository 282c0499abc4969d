#include "door/input.h"

#include <algorithm>
#include <cstdint>

#include "door/delay.h"
#include "door/exit.h"
#include "door/local_cells.h"
#include "door/sysop_keys.h"
#include "door/time_check.h"
#include "output/attach_console.h"
#include "output/screen.h"
#include "output/text_output.h"

namespace door {

namespace {

constexpr int kEscapeCode = 0x1B;
constexpr int32_t kDaySeconds = 86400;
constexpr int32_t kHalfDaySeconds = kDaySeconds / 2;
// How long after a field filled up an Enter still counts as that field's.
constexpr int64_t kFullFieldEnterMs = 1000;

// The two keys of one pass: the remote one is "" in local mode and the character 0 when no
// byte came; the local one is "", one character, or 0 and a scan code.
struct PassKeys {
  std::string remote;
  std::string local;
  bool arrived = false;
};

enum class Outcome { kGoOn, kFinish, kReturn };

// key > the one-character text of code, comparing codes as unsigned bytes.
bool above(const std::string& key, unsigned char code) {
  if (key.empty()) return false;
  const auto first = static_cast<unsigned char>(key[0]);
  return first != code ? first > code : key.size() > 1;
}

PassKeys readKeys(output::Kit& kit) {
  PassKeys keys;
  output::pollCarrierEvent(kit);
  // On a local call there is no carrier to watch, but a hang-up signal still ends the visit.
  if (kit.ds.localMode != 0 && kit.sys.line.hangupSignalled()) carrierLost(kit);
  if (kit.ds.localMode == 0) {
    if (kit.sys.line.carrierLost()) carrierLost(kit);
    keys.remote.assign(1, '\0');
    if (kit.sys.line.dataWaiting()) {
      const auto byte = static_cast<unsigned char>(kit.sys.line.readChar());
      if (const auto key = kit.callerKeys.feed(byte, kit.sys.clock.monotonicMs()))
        keys.remote[0] = *key;
      keys.arrived = true;
    }
  }
  keys.local = kit.sys.console.readKey();
  kit.keyFromAttached = kit.attach != nullptr && kit.attach->lastKeyFromAttached();
  if (!keys.local.empty()) keys.arrived = true;
  return keys;
}

void backspace(output::Kit& kit) {
  auto& ds = kit.ds;
  if (ds.inputText.empty()) return;
  // With the local display off the caller's cursor still moves back, so the model must too,
  // or the next echo would land one cell to the right of the erased one.
  const Cell cell = cellBefore(ds.cursorRow, ds.cursorColumn);
  ds.cursorRow = static_cast<int16_t>(cell.row);
  ds.cursorColumn = static_cast<int16_t>(cell.column);
  output::write(kit, {.to = output::shownTo(ds), .bytes = "\b \b", .local = erasedCell(cell)});
  ds.inputText.pop_back();
  output::writeLocal(kit, output::LocalSteps().move(ds.cursorRow, ds.cursorColumn));
}

// Moves the word being typed at the end of the row to the start of the next one.
void wrapLastWord(output::Kit& kit, size_t blank, int fgColor, int bgColor) {
  auto& ds = kit.ds;
  const std::string word = ds.inputText.substr(blank + 1);
  const int n = static_cast<int>(word.size());
  ds.cursorColumn = static_cast<int16_t>(ds.cursorColumn - n);
  output::showText(
      kit, std::string(word.size(), ' '),
      {.fgColor = fgColor, .bgColor = bgColor, .row = ds.cursorRow, .column = ds.cursorColumn});
  output::newLines(kit, 1);
  output::showText(
      kit, word,
      {.fgColor = fgColor, .bgColor = bgColor, .row = ds.cursorRow, .column = ds.cursorColumn});
}

Outcome printable(output::Kit& kit, const std::string& key, int maxLength, int fgColor,
                  int bgColor) {
  auto& ds = kit.ds;
  ds.lastKeySecondOfDay = secondsOfDay(kit);
  // A typed key is data: markup characters are shown as typed.
  output::showText(kit, key, {.fgColor = fgColor, .bgColor = bgColor});
  ds.inputText += key;
  if (ds.cursorColumn >= output::kScreenColumns) {
    const size_t blank = ds.inputText.rfind(' ');
    if (blank != std::string::npos) {
      wrapLastWord(kit, blank, fgColor, bgColor);
      return Outcome::kReturn;
    }
    // A chat line is only shown: a word longer than the row goes on at the start of the
    // next one instead of each character overwriting the last column.
    if (ds.chatActive == 1) {
      output::newLines(kit, 1);
      return Outcome::kReturn;
    }
  }
  if (maxLength > 0 && ds.inputText.size() >= static_cast<size_t>(maxLength))
    return Outcome::kFinish;
  return Outcome::kGoOn;
}

enum class KeyClass { kBackspace, kEnter, kPrintable, kOther };

KeyClass classOf(const PassKeys& keys) {
  if (keys.remote == "\b" || keys.local == "\b") return KeyClass::kBackspace;
  if (keys.remote == "\r" || keys.local == "\r") return KeyClass::kEnter;
  if (!above(keys.remote, 31) && !above(keys.local, 31)) return KeyClass::kOther;
  if (above(keys.remote, 127) || above(keys.local, 127)) return KeyClass::kOther;
  return KeyClass::kPrintable;
}

// The result says what the pass does next.
Outcome typedKey(output::Kit& kit, const PassKeys& keys, int maxLength, int fgColor, int bgColor) {
  switch (classOf(keys)) {
    case KeyClass::kBackspace:
      backspace(kit);
      return Outcome::kGoOn;
    case KeyClass::kEnter:
      return Outcome::kFinish;
    case KeyClass::kOther:
      return Outcome::kGoOn;
    case KeyClass::kPrintable:
      break;
  }
  // When both sides typed in the same pass the local key wins.
  const std::string& key = above(keys.local, 31) ? keys.local : keys.remote;
  const Outcome outcome = printable(kit, key, maxLength, fgColor, bgColor);
  // A hot key is not a field: what follows it belongs to the next prompt.
  if (outcome == Outcome::kFinish && maxLength > 1)
    kit.fullFieldTakenMs = kit.sys.clock.monotonicMs();
  return outcome;
}

// Whoever types a field to its end out of habit presses Enter after it; that Enter belongs
// to the field, not to the next prompt. The first key after a full field decides.
void swallowEnterAfterFullField(output::Kit& kit, PassKeys& keys) {
  if (kit.fullFieldTakenMs < 0) return;
  const KeyClass keyClass = classOf(keys);
  if (keyClass == KeyClass::kOther) return;
  const bool soon = kit.sys.clock.monotonicMs() - kit.fullFieldTakenMs <= kFullFieldEnterMs;
  kit.fullFieldTakenMs = -1;
  if (keyClass != KeyClass::kEnter || !soon) return;
  if (keys.remote == "\r") keys.remote.assign(1, '\0');
  if (keys.local == "\r") keys.local.clear();
}

// Sysop keys come from the local keyboard only. True when the key ends the input (Esc in chat).
bool localKey(output::Kit& kit, const std::string& key) {
  auto& ds = kit.ds;
  ds.lastKeySecondOfDay = secondsOfDay(kit);
  const int code = keyCodeOf(kit, key);
  if (ds.sysopKeysAllowed != 1 && !kit.keyFromAttached) return false;
  if (code == kEscapeCode) {
    if (ds.chatActive != 1) return false;
    ds.inputText = "\x1b";
    return true;
  }
  runSysopKey(kit, code);
  return false;
}

void finish(output::Kit& kit) {
  if (kit.ds.suppressInputNewLine == 1) {
    kit.ds.suppressInputNewLine = 0;
    return;
  }
  output::newLines(kit, 1);
}

// Sleeps until the next second at which a check can change, or until a byte, a key or a
// signal comes. Every check counts whole seconds, so waking as that second begins loses
// nothing; the wait is a relative one and never longer than 30 s, so a wall clock that jumps
// is seen at the next wake-up.
void sleepUntilDue(output::Kit& kit, int32_t start, int64_t limit, int timeoutSeconds) {
  const platform::WallTime t = kit.sys.clock.now();
  const int32_t now = t.hour * 3600 + t.minute * 60 + t.second;
  int32_t due = secondsUntilDue(kit, now, kit.ds.lastKeySecondOfDay);
  if (timeoutSeconds != 0) {
    const int64_t waited = secondsBetween(start, now);
    due = static_cast<int32_t>(std::min<int64_t>(due, waited < limit ? limit + 1 - waited : 1));
  }
  const long msIntoSecond = t.nanosecond / 1000000 % 1000;
  kit.sys.waiter.waitForInput(static_cast<int>(due * 1000 - msIntoSecond));
}

// A wall clock that went back since the last pass (it shows fewer seconds passed than the
// monotonic clock, under half a day) moves the door's start back with it; the result is how
// far, 0 when it did not go back. The caller moves its own measures taken before by as much:
// otherwise the idle time would wrap to almost a day and end the visit at once.
int32_t followSetBack(output::Kit& kit, int32_t now) {
  const int64_t monotonicMs = kit.sys.clock.monotonicMs();
  const int32_t before = kit.lastPassSecond;
  const int64_t beforeMs = kit.lastPassMonotonicMs;
  kit.lastPassSecond = now;
  kit.lastPassMonotonicMs = monotonicMs;
  if (before < 0) return 0;
  int32_t shown = secondsBetween(before, now);
  if (shown >= kHalfDaySeconds) shown -= kDaySeconds;
  const int64_t passed = (monotonicMs - beforeMs) / 1000;
  // One second of slack for where within its second each reading fell.
  if (shown >= passed - 1) return 0;
  const auto back = static_cast<int32_t>(passed - shown);
  followClockSetBack(kit, back);
  return back;
}

int32_t movedBack(int32_t second, int32_t back) {
  return (second - back + kDaySeconds) % kDaySeconds;
}

// One pass's checks: a clock set back, the time limits, the status line's refresh by the
// clock. lastActivity is the caller's last key before this pass; keyNoted says that a key of
// this pass was already noted on the clock as it reads now, which a set-back must not move.
// The result is the pass's second, by which the time-out is judged.
int32_t passChecks(output::Kit& kit, int32_t& start, int32_t lastActivity, bool keyNoted,
                   int32_t& lastRefreshed) {
  auto& ds = kit.ds;
  const int32_t passSecond = secondsOfDay(kit);
  if (const int32_t back = followSetBack(kit, passSecond); back > 0) {
    start = movedBack(start, back);
    lastActivity = movedBack(lastActivity, back);
    if (!keyNoted) ds.lastKeySecondOfDay = lastActivity;
  }
  checkTime(kit, lastActivity);
  refreshStatusByClock(kit, lastRefreshed);
  return passSecond;
}

// Leaves the answer in ds.inputText; true when the time ran out.
bool awaitInput(output::Kit& kit, int maxLength, int timeoutSeconds, int fgColor, int bgColor) {
  auto& ds = kit.ds;
  ds.inputText.clear();
  int32_t start = secondsOfDay(kit);
  followSetBack(kit, start);
  ds.lastKeySecondOfDay = start;
  const int64_t limit = timeoutSeconds < 0 ? -static_cast<int64_t>(timeoutSeconds) : timeoutSeconds;
  int32_t lastRefreshed = -1;
  // After a sleep the pass reads first and echoes what came, and only then runs its checks;
  // they still come before anything the key decides (the end of the input, a sysop key).
  bool woke = false;
  for (;;) {
    // The time-out is judged by the clock as the checks began, before checkTime reads it: a
    // time-out as long as the keyboard time-out then always leaves the end to the keyboard
    // time-out, even when the second turns over during the pass.
    const int32_t lastActivity = ds.lastKeySecondOfDay;
    int32_t passSecond = 0;
    if (!woke) passSecond = passChecks(kit, start, lastActivity, false, lastRefreshed);
    PassKeys keys = readKeys(kit);
    swallowEnterAfterFullField(kit, keys);

    // A printable key notes its second before its echo, so that a write held up by a
    // stalled line never counts the caller as idle.
    const bool keyNoted = classOf(keys) == KeyClass::kPrintable;
    const Outcome outcome = typedKey(kit, keys, maxLength, fgColor, bgColor);
    if (woke) {
      passSecond = passChecks(kit, start, lastActivity, keyNoted, lastRefreshed);
      woke = false;
    }
    if (outcome == Outcome::kReturn) return false;
    if (outcome == Outcome::kFinish) {
      finish(kit);
      return false;
    }
    if (!keys.local.empty() && localKey(kit, keys.local)) return false;
    if (timeoutSeconds != 0 && secondsBetween(start, passSecond) > limit) {
      ds.inputText = "-1";
      return true;
    }
    // More bytes may be buffered behind a key just handled: look again at once.
    if (!keys.arrived) {
      sleepUntilDue(kit, start, limit, timeoutSeconds);
      woke = true;
    }
  }
}

}  // namespace

Input getInput(output::Kit& kit, int maxLength, int timeoutSeconds, int fgColor, int bgColor) {
  if (awaitInput(kit, maxLength, timeoutSeconds, fgColor, bgColor)) return {"", true};
  return {kit.ds.inputText, false};
}

int keyCodeOf(output::Kit& kit, const std::string& key) {
  const std::string padded = key + std::string(2, '\0');
  kit.ds.lastKeyCode =
      static_cast<unsigned char>(padded[0]) | (static_cast<unsigned char>(padded[1]) << 8);
  return kit.ds.lastKeyCode;
}

}  // namespace door
