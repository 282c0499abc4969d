#pragma once

#include <string>

#include "output/kit.h"

namespace door {

// What a caller typed, without the final CR: the escape character alone when the sysop ended
// chat. After a time-out the text is empty and timedOut is set.
struct Input {
  std::string text;
  bool timedOut = false;
};

// Waits for a hot key or a line from the caller or the local keyboard. The result is also left
// in ds.inputText ("-1" after a time-out) for the code that reads it there. While it waits it
// runs the time checks, the status line refresh, the carrier watch and the sysop keys.
Input getInput(output::Kit& kit, int maxLength, int timeoutSeconds, int fgColor, int bgColor);

// Sets ds.ansiTerminal to -1 when the caller's terminal answers the cursor-position query.
void detectAnsi(output::Kit& kit);

// The key text read as a 16-bit little-endian number; also left in ds.lastKeyCode.
int keyCodeOf(output::Kit& kit, const std::string& key);

}  // namespace door
