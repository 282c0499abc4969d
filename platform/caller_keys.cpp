#include "platform/caller_keys.h"

namespace platform {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;

enum class Match { kComplete, kNotMine, kPartial };

// ECMA-48's byte classes inside a control sequence.
bool parameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool finalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

bool CallerKeys::inSequence(int64_t nowMs) const {
  return state_ != State::kText && nowMs - lastByteMs_ < kSettleMs;
}

std::optional<char> CallerKeys::feed(unsigned char byte, int64_t nowMs) {
  if (!inSequence(nowMs)) state_ = State::kText;
  lastByteMs_ = nowMs;
  Match match = Match::kNotMine;
  switch (state_) {
    case State::kText:
      break;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        match = Match::kPartial;
      } else if (byte == 'O') {
        state_ = State::kSs3;
        match = Match::kPartial;
      }
      break;
    case State::kCsi:
      // The linux console's F1 to F5 are ESC [ [ and one letter.
      if (byte == '[') {
        state_ = State::kCsiBracket;
        match = Match::kPartial;
        break;
      }
      [[fallthrough]];
    case State::kSs3:
      if (parameterOrIntermediate(byte))
        match = Match::kPartial;
      else if (finalByte(byte))
        match = Match::kComplete;
      break;
    case State::kCsiBracket:
      if (finalByte(byte)) match = Match::kComplete;
      break;
  }
  if (match == Match::kPartial) return std::nullopt;
  // Not mine: a sequence broken off by this byte is dropped, and the byte stands on its own
  // (an Esc and a letter is the Esc, ignored, and the letter).
  state_ = State::kText;
  if (match == Match::kComplete) return std::nullopt;
  if (byte == kEsc) {
    state_ = State::kEscape;
    return std::nullopt;
  }
  if (byte == kDel) return '\b';
  return static_cast<char>(byte);
}

}  // namespace platform
