#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/support/door_run.h"

// The steps of a visit as the person playing sees them; each waits for its screen.
namespace e2e::visit {

// The column at which the door centres a plain text on the 80-column line.
int centredColumn(std::string_view plainText);

inline constexpr const char* kPressEnter = "Press <ENTER> to Continue";
inline constexpr const char* kTopTenQuestion = "Would you like to view the TOP TEN (Y/N)";
inline constexpr const char* kThankYou = "Thank you for using Sprizzle!";

// The play has begun: the first press-Enter prompt, under the opening screen.
::testing::AssertionResult untilPlayStarts(const Seat& seat);
// Enter at the opening screen and at the plays-per-day screen: the status screen and its
// command prompt.
::testing::AssertionResult toStatusScreen(const Seat& seat, std::string_view playsPerDay = "3");
// Q at the command prompt: the top-ten question.
::testing::AssertionResult quitToTopTenQuestion(const Seat& seat);
// N to the top-ten question.
::testing::AssertionResult declineTopTen(const Seat& seat);
// From the start of the play to the answer N.
::testing::AssertionResult playAndQuit(const Seat& seat, std::string_view playsPerDay = "3");
// The farewell of an ANSI caller after the game's last clear screen.
::testing::AssertionResult farewell(const Seat& seat);

}  // namespace e2e::visit
