#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Turns the caller's bytes into typed keys, the tmux way: each byte is fed as it comes and
// the control sequence it may belong to is matched as complete, not mine or partial. The
// sequences a terminal sends for its cursor, editing and function keys (CSI and SS3, with
// their parameters) are dropped whole, so that none of their bytes is ever typed; DEL, which
// most terminals send for Backspace, is backspace. A sequence that stops for kSettleMs (a lone
// Esc) is given up, and the next byte is typing again.
class CallerKeys {
 public:
  // Longer than the local keyboard's: a caller's sequence crosses a network, and a byte
  // given up too early would be typed.
  static constexpr int kSettleMs = 500;

  // The key the byte completes: itself, or BS for DEL; nothing while a sequence goes on or
  // when it ends.
  std::optional<char> feed(unsigned char byte, int64_t nowMs);

  // True while a sequence has begun and not ended or been given up.
  bool inSequence(int64_t nowMs) const;

 private:
  enum class State { kText, kEscape, kCsi, kCsiBracket, kSs3 };

  State state_ = State::kText;
  int64_t lastByteMs_ = 0;
};

}  // namespace platform
