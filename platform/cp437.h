#pragma once

#include <string>
#include <string_view>

namespace platform {

// The PC's character set: the glyph every code 0..255 shows on its screen, control codes
// included (the PC draws 24..27 as arrows). Code 0 shows as a blank.
char32_t cp437ToUnicode(unsigned char pc);

// The nearest printable ASCII character to the glyph, '?' when nothing is near.
char cp437ToAscii(unsigned char pc);

// The PC character 128..255 that shows this code point, or -1 when none does.
int cp437FromUnicode(char32_t codePoint);

void appendUtf8(std::string& out, char32_t codePoint);

// PC bytes as a UTF-8 terminal must get them to show what the PC shows: 127 to 255 become
// their glyphs, and control codes, escape sequences with them, pass unchanged.
std::string cp437ToUtf8(std::string_view pcBytes);

}  // namespace platform
