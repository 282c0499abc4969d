/*
 * Drives the door through a visit by alternating waits for screen text with typed keys. Each step
 * returns the first failed wait, so later keys are not sent to a screen that never came.
 */
#include "e2e/support/visit.h"

namespace e2e::visit {

int centredColumn(std::string_view plainText) {
  int room = 80 - static_cast<int>(plainText.size());
  // Columns count from 1, so a room of 1 or less must not be halved. The 29 characters of
  // kThankYou leave 51, giving column 25.
  return room <= 1 ? 1 : room / 2;
}

::testing::AssertionResult untilPlayStarts(const Seat& seat) {
  return seat.run.waitForTextOnRow(seat.screen, 23, kPressEnter);
}

::testing::AssertionResult toStatusScreen(const Seat& seat, std::string_view playsPerDay) {
  if (auto r = untilPlayStarts(seat); !r) return r;
  seat.type("\r");
  std::string plays = "You may play SPRIZZLE " + std::string(playsPerDay) + " times today!";
  // The row 23 prompt also stands on the opening screen, so row 4 is what proves the screen has
  // changed.
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 4, plays); !r) return r;
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 23, kPressEnter); !r) return r;
  seat.type("\r");
  if (auto r = seat.run.waitForTextAt(seat.screen, 13, 45, "$1.00"); !r) return r;
  return seat.run.waitForTextAt(seat.screen, 20, 64, ">");
}

::testing::AssertionResult quitToTopTenQuestion(const Seat& seat) {
  seat.type("Q");
  return seat.run.waitForTextOnRow(seat.screen, 15, kTopTenQuestion);
}

::testing::AssertionResult declineTopTen(const Seat& seat) {
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 15, kTopTenQuestion); !r) return r;
  seat.type("N");
  // Success means only that N was typed.
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult playAndQuit(const Seat& seat, std::string_view playsPerDay) {
  if (auto r = toStatusScreen(seat, playsPerDay); !r) return r;
  if (auto r = quitToTopTenQuestion(seat); !r) return r;
  return declineTopTen(seat);
}

::testing::AssertionResult farewell(const Seat& seat) {
  return seat.run.waitForTextAt(seat.screen, 2, centredColumn(kThankYou), kThankYou);
}

}  // namespace e2e::visit
