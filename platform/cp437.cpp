/*
 * Translates PC character codes to Unicode or plain ASCII by table lookup, and finds the PC code
 * of a code point by searching the upper table backwards. Conversion to UTF-8 takes each byte from
 * 127 up through its code point and encodes that, while lower bytes are copied as they are.
 */
#include "platform/cp437.h"

#include <array>

namespace platform {

namespace {

// Codes 0..31 as the PC draws them, and 128..255; 32..126 are ASCII and 127 is the house.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0..7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8..15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16..23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24..31
};

// Indexed by code minus 128 and read in both directions, so a changed entry alters the output and
// the reverse lookup alike.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128..135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136..143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144..151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152..159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160..167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168..175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176..183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184..191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192..199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200..207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208..215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216..223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224..231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232..239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240..247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248..255
};

// What a plain ASCII screen can show instead: letters without their accents, lines as
// "-", "=", "|" and "+", blocks as "#". (Each ? is written \? so no pair reads as a trigraph.)
constexpr char kLowAscii[] = " \?\?\?\?\?\?*\?o\?\?\?\?\?*><|!\?\?-|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao\?--\?\?!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd\?fen"
    "=+><\?\?/~o..vn2# ";
// 32 and 128 characters plus the closing NUL: a dropped or doubled character stops the build
// instead of shifting all that follow it.
static_assert(sizeof kLowAscii == 33 && sizeof kHighAscii == 129);

}  // namespace

char32_t cp437ToUnicode(unsigned char pc) {
  if (pc < 32) return kLow[pc];
  // 127 is in neither table and must be caught before the next test, which would return it
  // unchanged.
  if (pc == 127) return 0x2302;
  if (pc < 128) return pc;
  return kHigh[pc - 128];
}

char cp437ToAscii(unsigned char pc) {
  if (pc < 32) return kLowAscii[pc];
  if (pc == 127) return '?';
  if (pc < 128) return static_cast<char>(pc);
  return kHighAscii[pc - 128];
}

// Searches the upper half only: 0x00E9 is at index 2 and gives 130, while ASCII and the glyphs of
// codes 0..31 give -1.
int cp437FromUnicode(char32_t codePoint) {
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == codePoint) return 128 + i;
  return -1;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    // The first byte tells the length and each further byte carries six bits: 0x00E9 becomes C3
    // A9.
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // 0x2588 becomes E2 96 88.
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    // No glyph in the tables is this high; the branch serves other code points.
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view pcBytes) {
  std::string out;
  out.reserve(pcBytes.size());
  for (char c : pcBytes) {
    // Where char is signed, codes from 128 up are negative and would pass the test below as plain
    // bytes.
    const auto pc = static_cast<unsigned char>(c);
    if (pc < 127)
      out += c;
    else
      appendUtf8(out, cp437ToUnicode(pc));
  }
  return out;
}

}  // namespace platform
