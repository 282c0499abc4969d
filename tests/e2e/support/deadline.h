#pragma once

#include <algorithm>
#include <chrono>

namespace e2e {

using namespace std::chrono_literals;

// Every wait on the program has one of these; the test's own clock, never the faked one.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds span)
      : end_(std::chrono::steady_clock::now() + span) {}

  bool expired() const { return std::chrono::steady_clock::now() >= end_; }
  int remainingMs() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

// Long enough for a pause of a few seconds inside the door on a loaded machine under the
// sanitizers; a passing step never waits for it.
inline constexpr std::chrono::milliseconds kStepTimeout = 20s;

inline Deadline stepDeadline() { return Deadline(kStepTimeout); }

}  // namespace e2e
