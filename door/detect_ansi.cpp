#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/input.h"
#include "output/writer.h"
#include "text/text_number.h"

namespace door {

namespace {

// The whole wait for a terminal that never answers; one that answers ends it at once.
constexpr int kAnswerWaitMs = 2000;
constexpr std::string_view kCursorQuery = "\x1b[6n";
// One character in two bytes of UTF-8 (é), neither of them a C1 control that an 8-bit
// terminal might act on: a UTF-8 terminal moves one column for it, an 8-bit one two.
constexpr std::string_view kProbeCharacter = "\xc3\xa9";

struct CursorReport {
  int row = 0;
  int column = 0;
};

// Digits from `at`, moving it past them; nothing when there are none or too many to be a
// screen position.
std::optional<int> numberAt(std::string_view bytes, size_t& at) {
  int value = 0;
  size_t digits = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    value = value * 10 + (bytes[at] - '0');
    ++at;
    if (++digits > 4) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// The first whole cursor-position report, ESC [ row ; column R, among the bytes.
std::optional<CursorReport> findCursorReport(std::string_view bytes) {
  for (size_t start = bytes.find("\x1b["); start != std::string_view::npos;
       start = bytes.find("\x1b[", start + 1)) {
    size_t at = start + 2;
    const auto row = numberAt(bytes, at);
    if (!row || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    const auto column = numberAt(bytes, at);
    if (column && at < bytes.size() && bytes[at] == 'R') return CursorReport{*row, *column};
  }
  return std::nullopt;
}

// A report is at most "ESC [ 9999 ; 9999 R"; the rest is room for keys typed ahead of it.
constexpr size_t kLongestAnswer = 48;

// What the caller sends until a whole cursor-position report is in, the line ends, the wait
// is over or kLongestAnswer bytes have come without one. A caller who streams bytes without
// end must not keep the door here past the wait, nor make the answer grow.
std::string awaitCursorReport(output::Kit& kit, int waitMs) {
  auto& line = kit.sys.line;
  const int64_t until = kit.sys.clock.monotonicMs() + waitMs;
  std::string got;
  for (;;) {
    while (got.size() < kLongestAnswer && line.dataWaiting()) {
      got += static_cast<char>(line.readChar());
      if (got.back() == 'R' && findCursorReport(got)) return got;
      if (kit.sys.clock.monotonicMs() >= until) return got;
    }
    if (got.size() >= kLongestAnswer || line.carrierLost()) return got;
    const int64_t left = until - kit.sys.clock.monotonicMs();
    if (left <= 0) return got;
    kit.sys.waiter.waitForCaller(static_cast<int>(left));
  }
}

enum class Charset { kAuto, kCp437, kUtf8 };

// SPRIZZLE_CHARSET: a BBS that translates the door's bytes itself says cp437; anything else
// but utf8 leaves it to the probe.
Charset charsetSetting(const platform::Environment& environment) {
  const std::string value = text::upperCase(environment.get("SPRIZZLE_CHARSET").value_or(""));
  if (value == "CP437") return Charset::kCp437;
  if (value == "UTF8" || value == "UTF-8") return Charset::kUtf8;
  return Charset::kAuto;
}

std::string moveTo(const CursorReport& at) {
  return "\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.column) + "f";
}

// Writes the probe character where the cursor is and asks where the cursor went; erases the
// probe again on either kind of terminal.
bool showsUtf8(output::Kit& kit, const CursorReport& before) {
  auto& line = kit.sys.line;
  output::writeCaller(kit, std::string(kProbeCharacter) + std::string(kCursorQuery));
  const auto after = findCursorReport(awaitCursorReport(kit, kAnswerWaitMs));
  line.flushInput();
  output::writeCaller(kit, moveTo(before) + "\x1b[K");
  return after && after->row == before.row && after->column == before.column + 1;
}

}  // namespace

void detectAnsi(output::Kit& kit) {
  auto& ds = kit.ds;
  if (ds.localMode != 0) {
    ds.ansiTerminal = -1;
    return;
  }
  auto& line = kit.sys.line;
  line.flushInput();
  // The probes are the caller's terminal's alone: neither the sysop nor the mirror sees them.
  output::writeCaller(kit, " ");
  output::writeCaller(kit, kCursorQuery);
  const std::string answer = awaitCursorReport(kit, kAnswerWaitMs);
  // An ANSI terminal answers with its cursor position, ESC [ row ; column R.
  if (answer.find('[') != std::string::npos) ds.ansiTerminal = -1;
  line.flushInput();

  const Charset charset = charsetSetting(kit.sys.environment);
  const auto report = findCursorReport(answer);
  if (charset == Charset::kUtf8)
    line.sendUtf8(true);
  else if (charset == Charset::kAuto && report && !line.carrierLost())
    line.sendUtf8(showsUtf8(kit, *report));
  output::pollCarrierEvent(kit);
}

}  // namespace door
