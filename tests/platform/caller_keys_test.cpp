/*
 * Feeds a caller's bytes one by one to a decoder and checks which of them count as typed keys.
 * Plain bytes come back at once, while an escape sequence, such as an arrow key's, is swallowed up
 * to its final byte. The decoder keeps its state between calls and is told the time with each
 * byte, so the tests can place a byte just before or exactly at kSettleMs after the last one.
 */
#include "platform/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CallerKeys;

struct Typed {
  const char* name;
  std::string bytes;
  std::string keys;  // what the door takes as typed, in order
};

void PrintTo(const Typed& typed, std::ostream* out) { *out << typed.name; }

// Every byte fed at the same moment, as a terminal sends a key's sequence in one write.
std::string keysOf(CallerKeys& decoder, const std::string& bytes, int64_t nowMs = 0) {
  std::string keys;
  // Reading as unsigned char makes 0xff arrive as 255, not as a negative number where char is
  // signed.
  for (unsigned char b : bytes)
    if (const auto key = decoder.feed(b, nowMs)) keys += *key;
  return keys;
}

class CallerKeysTyped : public ::testing::TestWithParam<Typed> {};

TEST_P(CallerKeysTyped, givesOnlyWhatWasTyped) {
  CallerKeys decoder;
  EXPECT_EQ(keysOf(decoder, GetParam().bytes), GetParam().keys);
  // No case may leave a sequence open, or the next key would be taken for part of it.
  EXPECT_FALSE(decoder.inSequence(0));
}

// A control byte inside a sequence ends it and still counts as a key, so Esc [ 1 Enter 9 gives
// Enter and 9. Another Esc starts over instead.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CallerKeysTyped,
    ::testing::Values(Typed{"plainText", "Hi 5.25", "Hi 5.25"},
                      Typed{"delIsBackspace", "ab\x7f", "ab\b"},
                      Typed{"bsStaysBackspace", "a\b", "a\b"},
                      Typed{"controlAndHighBytesPassForTheInputToIgnore", "\r\n\x01\x80\xff",
                            "\r\n\x01\x80\xff"},
                      Typed{"arrowsBetweenLetters", "a\x1b[Ab\x1b[Bc\x1b[Cd\x1b[De", "abcde"},
                      Typed{"applicationModeArrows", "\x1bOA\x1bOB\x1bOC\x1bOD", ""},
                      Typed{"functionKeys", "\x1bOP\x1b[15~\x1b[21~\x1b[24~\x1bOx", ""},
                      Typed{"editingKeys", "\x1b[H\x1b[1~\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[F", ""},
                      Typed{"modifiedKeysWithParameters", "\x1b[1;5A\x1b[1;2P\x1b[3;5~\x1bO5P", ""},
                      Typed{"privateParametersAndIntermediates", "\x1b[?1;2c\x1b[>0;1 q", ""},
                      Typed{"linuxConsoleFunctionKeys", "\x1b[[A\x1b[[E", ""},
                      Typed{"cursorReportArrivingLate", "\x1b[24;80Rx", "x"},
                      Typed{"escapeAndALetterIsTheLetter", "\x1bx\x1bQ", "xQ"},
                      Typed{"escapeAndEnterIsEnter", "\x1b\r", "\r"},
                      Typed{"controlByteBreaksASequenceAndStands", "\x1b[1\r9", "\r9"},
                      Typed{"delBreaksASequenceAndStillErases", "\x1b[2\x7f", "\b"},
                      Typed{"escapeStartsANewSequence", "\x1b[1\x1b[Az", "z"},
                      Typed{"doubleEscape", "\x1b\x1b[Bq", "q"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CallerKeys, aSequenceCutShortIsGivenUpAfterItsTime) {
  CallerKeys decoder;
  EXPECT_EQ(keysOf(decoder, "\x1b", 0), "");
  EXPECT_TRUE(decoder.inSequence(CallerKeys::kSettleMs - 1));
  EXPECT_FALSE(decoder.inSequence(CallerKeys::kSettleMs));
  // A lone Esc pressed long ago: the bracket and letter after it are typing.
  EXPECT_EQ(keysOf(decoder, "[A", CallerKeys::kSettleMs), "[A");
}

TEST(CallerKeys, aSequenceSplitAcrossWritesInsideItsTimeIsStillDropped) {
  CallerKeys decoder;
  EXPECT_EQ(keysOf(decoder, "\x1b[", 0), "");
  // Each gap is kSettleMs - 1, although the final byte comes 2 * kSettleMs - 2 after the Esc.
  EXPECT_EQ(keysOf(decoder, "1;", CallerKeys::kSettleMs - 1), "");
  // The time counts from the last byte, so a slow but steady sequence holds.
  EXPECT_EQ(keysOf(decoder, "5", 2 * CallerKeys::kSettleMs - 2), "");
  EXPECT_EQ(keysOf(decoder, "Ax", 2 * CallerKeys::kSettleMs - 2), "x");
}

TEST(CallerKeys, parametersGivenUpMidwayAreTypingAgain) {
  CallerKeys decoder;
  EXPECT_EQ(keysOf(decoder, "\x1b[1", 0), "");
  // In time, 2 and 3 would have been parameters. The Esc, [ and 1 already swallowed are not given
  // back.
  EXPECT_EQ(keysOf(decoder, "23", CallerKeys::kSettleMs), "23");
}

}  // namespace
