#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace e2e {

// What a caller on a line the door knows reads when the visit cannot start.
inline constexpr std::string_view kNotSetUpLine =
    "\r\nSprizzle is not set up for this node; please tell the sysop.\r\n";

// Escape and control bytes written out (\e, \x07), for messages.
std::string visible(std::string_view bytes);

// hh:mm:ss as seconds since midnight; -1 when it is not such a time.
int secondsOfDay(std::string_view hhmmss);

// The last line of sprzl.log is the visit of userName on date, logged no earlier than
// earliest (hh:mm:ss) and at most withinSeconds later.
::testing::AssertionResult lastVisitLogged(const std::string& log, std::string_view userName,
                                           std::string_view date, std::string_view earliest,
                                           int withinSeconds = 60);

}  // namespace e2e
