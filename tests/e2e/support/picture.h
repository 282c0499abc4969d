#pragma once

#include <string>

#include "e2e/support/screen.h"

namespace e2e {

// Writes the screen as a PNG the way a PC shows it: 8 x 16 VGA glyphs of the PC character
// set in the 16 VGA colours, 640 x 400 for 80 x 25. A screen with blinking cells becomes an
// animated PNG of two frames, the blinking text on and off; viewers without animation show
// the first frame, text on. Throws when the file cannot be written.
void writePicture(const Screen& screen, const std::string& path);

}  // namespace e2e
