#include "game/random.h"

#include <cstring>

namespace game {

namespace {

// splitmix64: every seed, however close to another, gives an unrelated stream.
uint64_t nextState(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

SeededRandom::SeededRandom(double secondsOfDay) {
  // The seed's whole bit pattern, so the clock's fraction of a second counts too.
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof secondsOfDay);
  std::memcpy(&bits, &secondsOfDay, sizeof bits);
  state_ = bits;
}

float SeededRandom::next() {
  // The top 24 bits: exactly representable in a single, so the draw stays below 1.
  uint64_t bits = nextState(state_) >> 40;
  return static_cast<float>(bits) * 0x1p-24f;
}

}  // namespace game
