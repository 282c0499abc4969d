#pragma once

#include <cstdint>

namespace game {

// RND: uniform single-precision draws in [0, 1), one generator for the whole play.
class Random {
 public:
  virtual ~Random() = default;
  virtual float next() = 0;
};

// A generator with 24 bits of resolution per draw, seeded from the time of day.
class SeededRandom : public Random {
 public:
  explicit SeededRandom(double secondsOfDay);
  float next() override;

 private:
  uint64_t state_;
};

}  // namespace game
