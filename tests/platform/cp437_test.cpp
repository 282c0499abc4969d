#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, glyphsOfSpotCheckedCodes) {
  const struct {
    int pc;
    char32_t unicode;
  } cases[] = {
      {0, U' '},   {1, U'☺'},   {24, U'↑'},  {25, U'↓'},  {26, U'→'},       {27, U'←'},
      {65, U'A'},  {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {156, U'£'},      {176, U'░'},
      {179, U'│'}, {186, U'║'}, {196, U'─'}, {201, U'╔'}, {205, U'═'},      {219, U'█'},
      {225, U'ß'}, {227, U'π'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::cp437ToUnicode(static_cast<unsigned char>(c.pc)), c.unicode) << c.pc;
}

TEST(Cp437, everyUpperCharacterHasItsOwnGlyphAndMapsBack) {
  // Two codes sharing a glyph would leave the way back with no single answer; `insert` reports
  // such a repeat through `second`.
  std::set<char32_t> seen;
  for (int pc = 128; pc < 256; ++pc) {
    const char32_t u = platform::cp437ToUnicode(static_cast<unsigned char>(pc));
    EXPECT_GE(u, 0x80u) << pc;
    EXPECT_TRUE(seen.insert(u).second) << "glyph used twice, at " << pc;
    EXPECT_EQ(platform::cp437FromUnicode(u), pc);
  }
  EXPECT_EQ(platform::cp437FromUnicode(U'€'), -1);
  // 'A' is code 65, yet the answer is -1, so callers must handle ASCII themselves before asking.
  EXPECT_EQ(platform::cp437FromUnicode(U'A'), -1);
}

TEST(Cp437, utf8EncodingOfOneTwoAndThreeByteCharacters) {
  std::string out;
  platform::appendUtf8(out, U'A');
  platform::appendUtf8(out, U'Ç');
  platform::appendUtf8(out, U'═');
  platform::appendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "A\xC3\x87\xE2\x95\x90\xF0\x9F\x98\x80");
}

TEST(Cp437, textForAUtf8TerminalKeepsControlsAndEscapeSequences) {
  // Code 27 stays an escape here, though `cp437ToUnicode` gives it an arrow. The explicit length 6
  // keeps the leading NUL in the string.
  const struct {
    const char* name;
    std::string pc;
    std::string utf8;
  } cases[] = {
      {"box drawing in colour", "\x1b[1;37m\xc9\xcd\xbb\x1b[0m\r\n",
       "\x1b[1;37m\u2554\u2550\u2557\x1b[0m\r\n"},
      {"blocks and shades", "\xdb\xdc\xdf\xb0\xb1\xb2", "\u2588\u2584\u2580\u2591\u2592\u2593"},
      {"letters and money", "Caf\x82 \x9c\x9d", "Caf\u00e9 \u00a3\u00a5"},
      {"controls pass as controls", std::string("\0\a\b\t\f\x1b", 6),
       std::string("\0\a\b\t\f\x1b", 6)},
      {"the house and the last code", "\x7f\xff", "\u2302\u00a0"},
      {"plain ASCII is unchanged", "Press <ENTER> ~", "Press <ENTER> ~"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::cp437ToUtf8(c.pc), c.utf8) << c.name;
}

TEST(Cp437, asciiStandInsAreNearestPrintableCharacters) {
  const struct {
    int pc;
    char ascii;
  } cases[] = {
      {24, '^'},  {25, 'v'},  {26, '>'},  {27, '<'},  {65, 'A'},  {126, '~'},
      {130, 'e'}, {196, '-'}, {179, '|'}, {205, '='}, {201, '+'}, {219, '#'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::cp437ToAscii(static_cast<unsigned char>(c.pc)), c.ascii) << c.pc;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int pc = 0; pc < 256; ++pc) {
    const char a = platform::cp437ToAscii(static_cast<unsigned char>(pc));
    EXPECT_TRUE(a >= 32 && a <= 126) << pc;
  }
}

}  // namespace
