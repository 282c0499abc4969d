#pragma once

#include <string>
#include <string_view>

namespace e2e {

// The caller's terminal shows bytes 128..255 in the PC character set; control codes and
// ASCII pass unchanged so escape sequences still reach the emulator.
std::string cp437ToUtf8(std::string_view bytes);

// One code point, any plane, appended in UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace e2e
