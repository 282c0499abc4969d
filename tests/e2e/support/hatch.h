#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/money_texts.h"
#include "e2e/support/screen.h"

// The picture of the play so far in the stand's hatch (rows 5..20, columns 4..37), read back
// from the caller's screen.
namespace e2e::hatch {

inline constexpr int kFirstRow = 5;
inline constexpr int kLastRow = 20;
inline constexpr int kFirstColumn = 4;
inline constexpr int kLastColumn = 37;

// What the caller knows of the days played so far.
struct Played {
  std::vector<Cents> profits;  // every day, in order
  long cupsSold = 0;
  Cents cash = 100;
};

// The picture shows, for a play of `days` days (0: a play with no last day in sight), the
// title, the figures, a bar per day in view (green over the base line for a profit, red under
// it for a loss, none for neither) and an empty slot per day to come in view.
::testing::AssertionResult showsPlaySoFar(const Screen& screen, const Played& played, long days);

// The bytes the screen had received up to the picture drawn first after `since`.
std::string bytesUntilPictureAfter(const Screen& screen, size_t since);

}  // namespace e2e::hatch
