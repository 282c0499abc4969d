#pragma once

// A line's watch for the tests of transports on their own: it records what the transport
// tells it, and its clock moves on by a fixed step at each look.

#include <cstdint>

#include "platform/transport.h"

namespace testing_support {

class RecordingWatch : public platform::LineWatch {
 public:
  bool stopSending() override { return false; }
  int64_t nowMs() const override { return now_ += stepMs; }
  bool lineGone() const override { return failures > 0; }
  void sendFailed() override { ++failures; }

  int failures = 0;
  int64_t stepMs = 0;

 private:
  mutable int64_t now_ = 0;
};

}  // namespace testing_support
