#pragma once

#include <cstdint>
#include <string>

#include "output/kit.h"

namespace door {

// hours x 3600 + minutes x 60 + seconds of the wall clock, or of a time read from it.
int32_t secondsOfDay(const output::Kit& kit);
int32_t secondsOfDay(const platform::WallTime& t);

// hours x 60 + minutes of the wall clock.
int minuteOfDay(const output::Kit& kit);
int minuteOfDay(const platform::WallTime& t);

// Seconds from `since` (a secondsOfDay value) to now, counted across midnight.
int32_t secondsSince(const output::Kit& kit, int32_t since);
// The same between two secondsOfDay values.
int32_t secondsBetween(int32_t from, int32_t to);

// The keyboard time-out limit as the time-out message writes it: " 5.0" for 300 seconds.
std::string timeoutMinutesText(int seconds);

// Keyboard time-out, expired time and the idle port refresh; ends the door through exitDoor
// when the caller may not go on.
void checkTime(output::Kit& kit, int32_t& lastActivity);

// Whole seconds from `now` (a secondsOfDay value) to the first later second at which a check of
// the input loop can change: a status refresh, the keyboard time-out, the end of the time
// allowed (the figures change at a refresh) or a second of the idle port refresh window. 1 or
// more; never more than 30, so a clock that jumps is seen within half a minute.
int32_t secondsUntilDue(const output::Kit& kit, int32_t now, int32_t lastActivity);

// The wall clock went back by `seconds` (a time server, a restored machine): the door's start
// moves back by as much, so that a set-back neither ends the visit nor gives it time.
void followClockSetBack(output::Kit& kit, int32_t seconds);

// While output to the caller waits for a full line: true once the keyboard time-out or the
// time allowed has run out, so that the wait ends as a lost carrier would.
bool limitPassedWhileWriting(output::Kit& kit);

// Once per pass of the input loop: time figures when the second is divisible by 30, the whole
// status line when it is divisible by 181. Done at most once per clock second and for every
// second since the last pass: lastSeen keeps the second of the last pass (start it at -1).
void refreshStatusByClock(output::Kit& kit, int32_t& lastSeen);

}  // namespace door
