#pragma once

#include <string>

#include "output/kit.h"

namespace door {

// Waits for a hot key or a line from the caller or the local keyboard; the result is left in
// ds.inputText ("-1" after a time-out). While it waits it runs the time checks, the status
// line refresh, the carrier watch and the sysop keys.
void getInput(output::Kit& kit, int maxLength, int timeoutSeconds, int fgColor, int bgColor);

// Sets ds.ansiTerminal to -1 when the caller's terminal answers the cursor-position query.
void detectAnsi(output::Kit& kit);

// The key text read as a 16-bit little-endian number; also left in ds.lastKeyCode.
int keyCodeOf(output::Kit& kit, const std::string& key);

}  // namespace door
