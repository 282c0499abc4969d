#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// Turns the local keyboard's bytes into PC key texts (see console.h), the tmux way: bytes are
// fed as they come, and a lone ESC, or a sequence cut short, is settled once it has waited
// kSettleMs without being completed. With utf8, typed characters that the PC set has are
// given as their PC codes.
class KeyDecoder {
 public:
  static constexpr int kSettleMs = 50;

  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void feed(std::string_view bytes, int64_t nowMs);
  // The next key, "" when none is complete yet.
  std::string next(int64_t nowMs);
  // True when next() would give a key or settle a waiting sequence.
  bool ready(int64_t nowMs) const;
  // Milliseconds until a waiting sequence settles; -1 when nothing waits.
  int msUntilSettled(int64_t nowMs) const;
  // A key is waiting to be taken; feeding more only makes sense when none is.
  bool hasKeys() const { return !keys_.empty(); }

 private:
  void decode(int64_t nowMs, bool settle);
  // Bytes from the start of pending_ that make one plain character (ASCII or UTF-8); 0 when
  // more are needed. The key is empty when the character is dropped.
  size_t plainCharacter(std::string& key) const;
  void settlePartial();
  void push(std::string key);

  bool utf8_;
  std::string pending_;
  int64_t partialSince_ = -1;
  bool afterCr_ = false;
  std::deque<std::string> keys_;
};

}  // namespace platform
