#pragma once

// A random generator that plays back a script of draws, so each rule sees the numbers a test
// chose, and that tells how many it handed out.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "game/random.h"

namespace testing_support {

// The RND value that floor(RND x n + 1) turns into d: the middle of d's interval.
inline float drawOf(int d, int n) { return (static_cast<float>(d) - 0.5f) / static_cast<float>(n); }

class FakeRandom : public game::Random {
 public:
  FakeRandom() = default;
  FakeRandom(std::initializer_list<float> values) : values_(values) {}

  void push(float value) { values_.push_back(value); }
  // A draw of 1..n, as the rules name them.
  void pushDraw(int d, int n) { push(drawOf(d, n)); }

  float next() override {
    ++taken_;
    if (values_.empty()) {
      ADD_FAILURE() << "draw " << taken_ << " was not scripted";
      return 0;
    }
    float value = values_.front();
    values_.pop_front();
    return value;
  }

  int taken() const { return taken_; }
  size_t left() const { return values_.size(); }

 private:
  std::deque<float> values_;
  int taken_ = 0;
};

}  // namespace testing_support
