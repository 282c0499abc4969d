/*
 * Feeds raw terminal bytes to the key decoder and compares the keys that come out with PC keys.
 * The time is passed in with each call, so the timeouts are tested without sleeping. `feed` adds
 * bytes, `next` takes out one key or returns an empty string, and `msUntilSettled` tells how long
 * an undecided escape may still wait. A fresh decoder for each case keeps leftover bytes from
 * reaching the next one.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace {

using platform::KeyDecoder;
using platform::keys::extended;

struct KeyCase {
  const char* what;
  std::string bytes;
  // Empty where the bytes must give no key at all.
  std::string key;
};

std::vector<std::string> drain(KeyDecoder& decoder, int64_t nowMs) {
  std::vector<std::string> keys;
  // The time stands still during the loop, so an unfinished sequence stays inside unless `nowMs`
  // is already past its settling time.
  for (std::string key = decoder.next(nowMs); !key.empty(); key = decoder.next(nowMs))
    keys.push_back(key);
  return keys;
}

TEST(KeyDecoder, terminalSequencesGiveThePcKeys) {
  // Several sequences begin alike, so the decoder must read to the final byte. ESC [ 1 may still
  // become home with ~ or F5 with 5~, and the second bracket of ESC [ [ A makes it F1 where ESC [
  // A is up.
  const std::vector<KeyCase> cases = {
      {"xterm up", "\x1b[A", extended(0x48)},
      {"xterm down", "\x1b[B", extended(0x50)},
      {"xterm right", "\x1b[C", extended(0x4D)},
      {"xterm left", "\x1b[D", extended(0x4B)},
      {"application-mode up", "\x1bOA", extended(0x48)},
      {"application-mode left", "\x1bOD", extended(0x4B)},
      {"xterm F1", "\x1bOP", extended(0x3B)},
      {"xterm F2", "\x1bOQ", extended(0x3C)},
      {"xterm F3", "\x1bOR", extended(0x3D)},
      {"xterm F4", "\x1bOS", extended(0x3E)},
      {"xterm F5", "\x1b[15~", extended(0x3F)},
      {"xterm F6", "\x1b[17~", extended(0x40)},
      {"xterm F7", "\x1b[18~", extended(0x41)},
      {"xterm F8", "\x1b[19~", extended(0x42)},
      {"xterm F9", "\x1b[20~", extended(0x43)},
      {"xterm F10", "\x1b[21~", extended(0x44)},
      {"xterm home", "\x1bOH", extended(0x47)},
      {"xterm home (normal mode)", "\x1b[H", extended(0x47)},
      {"vt220 home", "\x1b[1~", extended(0x47)},
      {"rxvt home", "\x1b[7~", extended(0x47)},
      {"rxvt F1", "\x1b[11~", extended(0x3B)},
      {"rxvt F4", "\x1b[14~", extended(0x3E)},
      {"linux F1", "\x1b[[A", extended(0x3B)},
      {"linux F2", "\x1b[[B", extended(0x3C)},
      {"linux F3", "\x1b[[C", extended(0x3D)},
      {"linux F4", "\x1b[[D", extended(0x3E)},
      {"linux F5", "\x1b[[E", extended(0x3F)},
      {"bbs terminal F5", "\x1bOt", extended(0x3F)},
      {"bbs terminal F6", "\x1bOu", extended(0x40)},
      {"bbs terminal F7", "\x1bOv", extended(0x41)},
      {"bbs terminal F8", "\x1bOl", extended(0x42)},
      {"bbs terminal F9", "\x1bOw", extended(0x43)},
      {"bbs terminal F10", "\x1bOx", extended(0x44)},
      {"bbs terminal end", "\x1b[K", extended(0x4F)},
      {"delete", "\x1b[3~", extended(0x53)},
      {"page down", "\x1b[6~", extended(0x51)},
      {"keypad enter", "\x1bOM", "\r"},
  };
  for (const KeyCase& c : cases) {
    KeyDecoder decoder(false);
    decoder.feed(c.bytes, 0);
    // Nothing is left behind, not even once the settle timer has run.
    EXPECT_EQ(drain(decoder, 1000), std::vector<std::string>{c.key}) << c.what;
    // -1 means nothing is pending; 0 would mean that something is due now.
    EXPECT_EQ(decoder.msUntilSettled(1000), -1) << c.what;
  }
}

TEST(KeyDecoder, escapeAndALetterIsThatLettersAltKey) {
  // Before "a" and "e" the literal is split, because a hex escape swallows all hex digits after it
  // and "\x1ba" would be one oversized character.
  const std::vector<KeyCase> cases = {
      {"Alt-X", "\x1bx", extended(0x2D)},
      {"Alt-X shifted", "\x1bX", extended(0x2D)},
      {"Alt-N", "\x1bn", extended(0x31)},
      {"Alt-Q", "\x1bq", extended(0x10)},
      {"Alt-P", "\x1bp", extended(0x19)},
      {"Alt-A",
       "\x1b"
       "a",
       extended(0x1E)},
      {"Alt-L", "\x1bl", extended(0x26)},
      {"Alt-Z", "\x1bz", extended(0x2C)},
      {"Alt-M", "\x1bm", extended(0x32)},
      {"Alt-E",
       "\x1b"
       "e",
       extended(0x12)},
  };
  for (const KeyCase& c : cases) {
    KeyDecoder decoder(false);
    decoder.feed(c.bytes, 0);
    EXPECT_EQ(drain(decoder, 1000), std::vector<std::string>{c.key}) << c.what;
  }
}

TEST(KeyDecoder, ordinaryKeysAreTheirCharactersWithBackspaceAndEnterInPcForm) {
  const std::vector<KeyCase> cases = {
      {"letter", "a", "a"},         {"digit", "7", "7"},           {"blank", " ", " "},
      {"delete key", "\x7f", "\b"}, {"backspace", "\b", "\b"},     {"return", "\r", "\r"},
      {"line feed", "\n", "\r"},    {"control-C", "\x03", "\x03"}, {"tab", "\t", "\t"},
  };
  for (const KeyCase& c : cases) {
    KeyDecoder decoder(false);
    decoder.feed(c.bytes, 0);
    EXPECT_EQ(drain(decoder, 1000), std::vector<std::string>{c.key}) << c.what;
  }
}

TEST(KeyDecoder, keysOfOneFeedComeOutInOrder) {
  KeyDecoder decoder(false);
  decoder.feed("ab\x1b[Ac\x1bOP\r", 0);
  // Drained at the very time of the feed: complete sequences come out without waiting for the
  // timer.
  EXPECT_EQ(drain(decoder, 0),
            (std::vector<std::string>{"a", "b", extended(0x48), "c", extended(0x3B), "\r"}));
}

TEST(KeyDecoder, loneEscapeSettlesAfterFiftyMilliseconds) {
  KeyDecoder decoder(false);
  // Fed at 1000, so the escape is due at 1050. At 1010 there are 40 ms left, at 1049 it is still
  // held back, and at 1050 exactly it is released, once.
  decoder.feed("\x1b", 1000);
  EXPECT_EQ(decoder.next(1000), "");
  EXPECT_FALSE(decoder.ready(1049));
  EXPECT_EQ(decoder.msUntilSettled(1010), 40);
  EXPECT_EQ(decoder.next(1049), "");
  EXPECT_TRUE(decoder.ready(1050));
  EXPECT_EQ(decoder.msUntilSettled(1050), 0);
  EXPECT_EQ(decoder.next(1050), "\x1b");
  EXPECT_EQ(decoder.msUntilSettled(1050), -1);
  EXPECT_EQ(decoder.next(2000), "");
}

TEST(KeyDecoder, sequenceSplitAcrossFeedsIsOneKey) {
  KeyDecoder decoder(false);
  // The pieces add up to ESC [ 15~, which is F5. The calls to `next` in between must leave the
  // partial sequence in place, and the last piece comes within 50 ms of the first.
  decoder.feed("\x1b[1", 0);
  EXPECT_EQ(decoder.next(10), "");
  decoder.feed("5", 20);
  EXPECT_EQ(decoder.next(30), "");
  decoder.feed("~", 40);
  EXPECT_EQ(drain(decoder, 40), std::vector<std::string>{extended(0x3F)});
}

TEST(KeyDecoder, settleTimerCountsFromTheStartOfTheSequence) {
  KeyDecoder decoder(false);
  decoder.feed("\x1b", 0);
  decoder.feed("[", 30);
  // 50 - 30 = 20. Had the second feed restarted the timer, this would be 50, and slowly arriving
  // bytes could put off the decision again and again.
  EXPECT_EQ(decoder.msUntilSettled(30), 20);
}

TEST(KeyDecoder, unknownSequencesAreDroppedWhole) {
  const std::vector<KeyCase> cases = {
      {"control-up", "\x1b[1;5A", ""},      {"shifted F5", "\x1b[15;2~", ""},
      {"paste start", "\x1b[200~", ""},     {"keypad centre", "\x1b[G", ""},
      {"linux unknown", "\x1b[[Z", ""},     {"modified SS3", "\x1bO2P", ""},
      {"cursor report", "\x1b[12;40R", ""},
  };
  for (const KeyCase& c : cases) {
    KeyDecoder decoder(false);
    // The added x shows where the dropped sequence ended: stopping early would let its tail
    // through as keys, stopping late would swallow the x.
    decoder.feed(c.bytes + "x", 0);
    EXPECT_EQ(drain(decoder, 1000), std::vector<std::string>{"x"}) << c.what;
  }
}

TEST(KeyDecoder, sequenceCutShortIsDroppedWhenItsTimeIsUp) {
  KeyDecoder decoder(false);
  decoder.feed("\x1b[1;", 0);
  // `ready` is true here although `next` then gives no key, so a caller must accept an empty
  // string even after asking.
  EXPECT_TRUE(decoder.ready(50));
  EXPECT_EQ(decoder.next(50), "");
  decoder.feed("5A", 60);
  // The tail that came too late is read as what it is; the cut-off head never shows.
  EXPECT_EQ(drain(decoder, 60), (std::vector<std::string>{"5", "A"}));
}

TEST(KeyDecoder, escapeOAloneSettlesAsAltO) {
  KeyDecoder decoder(false);
  // ESC O also begins sequences such as F1, so it can count as Alt-O only when no further byte has
  // come by 50 ms.
  decoder.feed("\x1bO", 0);
  EXPECT_EQ(decoder.next(49), "");
  EXPECT_EQ(decoder.next(50), extended(0x18));
}

TEST(KeyDecoder, escapeBeforeAnotherEscapeIsItsOwnKey) {
  KeyDecoder decoder(false);
  // A second escape cannot continue the first, so the first is released at time 0 without
  // settling, and the second begins the up arrow.
  decoder.feed("\x1b\x1b[A", 0);
  EXPECT_EQ(drain(decoder, 0), (std::vector<std::string>{"\x1b", extended(0x48)}));
}

TEST(KeyDecoder, carriageReturnAndLineFeedTogetherAreOneEnter) {
  KeyDecoder decoder(false);
  // Only a line feed directly after a carriage return is swallowed. The four line ends after b are
  // two line feeds and two returns, and each gives its own Enter.
  decoder.feed("a\r\nb\n\n\r\r", 0);
  EXPECT_EQ(drain(decoder, 0), (std::vector<std::string>{"a", "\r", "b", "\r", "\r", "\r", "\r"}));
}

TEST(KeyDecoder, utf8CharactersBecomeTheirPcCodes) {
  const std::vector<KeyCase> cases = {
      {"e acute", "\xC3\xA9", "\x82"},         {"double horizontal", "\xE2\x95\x90", "\xCD"},
      {"pound", "\xC2\xA3", "\x9C"},           {"euro has no PC code", "\xE2\x82\xAC", ""},
      {"stray continuation byte", "\x80", ""},
  };
  for (const KeyCase& c : cases) {
    KeyDecoder decoder(true);
    decoder.feed(c.bytes + "x", 0);
    std::vector<std::string> expected;
    // A character without a PC code adds nothing, but the x must still follow, which shows that
    // decoding resumes at the next byte.
    if (!c.key.empty()) expected.push_back(c.key);
    expected.push_back("x");
    EXPECT_EQ(drain(decoder, 0), expected) << c.what;
  }
}

TEST(KeyDecoder, utf8CharacterSplitAcrossFeedsIsOneKey) {
  KeyDecoder decoder(true);
  // E2 announces three bytes, so two of them give nothing yet. The third completes U+2550, the
  // double line, which is PC code CD.
  decoder.feed("\xE2\x95", 0);
  EXPECT_EQ(decoder.next(10), "");
  decoder.feed("\x90", 20);
  EXPECT_EQ(drain(decoder, 20), std::vector<std::string>{"\xCD"});
}

TEST(KeyDecoder, withoutUtf8HighBytesPassAsTheyAre) {
  KeyDecoder decoder(false);
  // With UTF-8 on, E9 would be the first byte of a longer character and would have to wait; with
  // it off, the byte is a key at once.
  decoder.feed("\xE9", 0);
  EXPECT_EQ(drain(decoder, 0), std::vector<std::string>{"\xE9"});
}

}  // namespace
