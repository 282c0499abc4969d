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
  std::set<char32_t> seen;
  for (int pc = 128; pc < 256; ++pc) {
    const char32_t u = platform::cp437ToUnicode(static_cast<unsigned char>(pc));
    EXPECT_GE(u, 0x80u) << pc;
    EXPECT_TRUE(seen.insert(u).second) << "glyph used twice, at " << pc;
    EXPECT_EQ(platform::cp437FromUnicode(u), pc);
  }
  EXPECT_EQ(platform::cp437FromUnicode(U'€'), -1);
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
  for (int pc = 0; pc < 256; ++pc) {
    const char a = platform::cp437ToAscii(static_cast<unsigned char>(pc));
    EXPECT_TRUE(a >= 32 && a <= 126) << pc;
  }
}

}  // namespace
