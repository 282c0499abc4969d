/*
 * Runs byte streams through the two stateful parts of the attach protocol, the message reader and
 * the screen filter, and checks what comes out. Both are fed one byte at a time, so they have to
 * carry unfinished input from one call to the next; the filter is also fed each input whole, with
 * the same result expected. The last test sends a visit's details through their text form and
 * back.
 */
#include "output/attach_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace attach = output::attach;
using From = attach::Reader::From;

std::string bytes(std::string_view s) { return std::string(s); }

// The payloads are those completed before any break: a stream can deliver good messages and still
// end up broken. A message that is merely unfinished does not count as broken.
struct StreamCase {
  const char* name;
  From from;
  std::string stream;
  std::vector<std::string> payloads;  // of the messages taken, in order
  bool broken;
};

// GoogleTest calls this to describe a parameter, so a failure shows the case's name and not its
// raw bytes.
void PrintTo(const StreamCase& value, std::ostream* out) { *out << value.name; }

class ReaderTakes : public ::testing::TestWithParam<StreamCase> {};

// Fed one byte at a time, as a slow socket hands them over.
TEST_P(ReaderTakes, theWholeMessagesOfItsSideAndBreaksForGoodOnAnythingElse) {
  const StreamCase& c = GetParam();
  attach::Reader reader(c.from);
  std::vector<std::string> taken;
  for (char b : c.stream) {
    // The view covers only the loop's own variable, so the reader has to keep its own copy of the
    // byte for messages that span several calls.
    reader.feed(std::string_view(&b, 1));
    while (auto message = reader.next()) taken.push_back(message->payload);
  }
  EXPECT_EQ(taken, c.payloads);
  EXPECT_EQ(reader.broken(), c.broken);
  if (c.broken) {
    // Nothing more is ever taken, not even a good message.
    EXPECT_FALSE(reader.feed(attach::hello('A')));
    EXPECT_FALSE(reader.next().has_value());
  }
}

const std::string kHello = attach::hello('A');
// The length is given because the key starts with a NUL, at which a plain literal would end.
// Framed, it is five bytes: one of type, two of length and two of payload.
const std::string kUp = attach::frame(attach::Type::kKey, bytes(std::string("\0\x48", 2)));

// The first four bytes of kUp lack the last payload byte, so that message waits without an error.
// In shellKey the hello is taken, the refused key breaks the stream, and the valid kUp behind it
// is never delivered. An empty payload, as in the door's end message, still counts as a message.
INSTANTIATE_TEST_SUITE_P(
    Streams, ReaderTakes,
    ::testing::Values(
        StreamCase{"helloAndKeys",
                   From::kConsole,
                   kHello + attach::frame(attach::Type::kKey, "x") + kUp,
                   {"1A", "x", std::string("\0\x48", 2)},
                   false},
        StreamCase{"halfAMessageWaits", From::kConsole, kHello + kUp.substr(0, 4), {"1A"}, false},
        StreamCase{"shellKey",
                   From::kConsole,
                   kHello + attach::frame(attach::Type::kKey, std::string("\0\x3f", 2)) + kUp,
                   {"1A"},
                   true},
        StreamCase{"nulAlone",
                   From::kConsole,
                   attach::frame(attach::Type::kKey, std::string(1, '\0')),
                   {},
                   true},
        StreamCase{
            "keyOfThreeBytes", From::kConsole, attach::frame(attach::Type::kKey, "abc"), {}, true},
        // Refused from its header alone: the door never waits for 65535 bytes.
        StreamCase{"lengthOverTheCap", From::kConsole, std::string("K\xff\xff", 3), {}, true},
        StreamCase{"doorsTypeFromAConsole",
                   From::kConsole,
                   attach::frame(attach::Type::kScreen, "x"),
                   {},
                   true},
        StreamCase{
            "otherVersion", From::kConsole, attach::frame(attach::Type::kHello, "2A"), {}, true},
        StreamCase{"doorsStream",
                   From::kDoor,
                   attach::frame(attach::Type::kInfo, "1\nA\n5\nstdio") +
                       attach::frame(attach::Type::kScreen, std::string(16384, 'x')) +
                       attach::frame(attach::Type::kEnd, ""),
                   {"1\nA\n5\nstdio", std::string(16384, 'x'), ""},
                   false},
        StreamCase{"keyFromTheDoor", From::kDoor, kUp, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The input is UTF-8 either way; the flag picks the output. The box line E2 94 80 passes unchanged
// when it is set and becomes the single byte C4 when it is not. The up arrow turns into ^, since
// its place in the PC character set is a control code.
struct FilterCase {
  const char* name;
  bool utf8;
  std::string in;
  std::string out;
};

void PrintTo(const FilterCase& value, std::ostream* out) { *out << value.name; }

class ScreenFilterShows : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ScreenFilterShows, onlyWhatTheKitDraws) {
  const FilterCase& c = GetParam();
  attach::ScreenFilter whole(c.utf8);
  EXPECT_EQ(whole.feed(c.in), c.out);
  // The same when every byte comes in a message of its own.
  attach::ScreenFilter split(c.utf8);
  std::string pieces;
  for (char b : c.in) pieces += split.feed(std::string_view(&b, 1));
  EXPECT_EQ(pieces, c.out);
}

// A refused sequence loses only its introducer, and the rest appears as harmless text: ESC [ 6 n X
// leaves 6nX. In brokenUtf8 the E2 lacks its following bytes and becomes a question mark, but the
// bracket that cut it short is kept. The backslash in that expected text prevents a trigraph.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ScreenFilterShows,
    ::testing::Values(FilterCase{"kitSequencesPass", true,
                                 "\x1b[1;24r\x1b[25;51H\x1b[0;30;47mA\x1b"
                                 "7\x1b"
                                 "8",
                                 "\x1b[1;24r\x1b[25;51H\x1b[0;30;47mA\x1b"
                                 "7\x1b"
                                 "8"},
                      FilterCase{"titleSequenceDropped", true, "\x1b]0;pwned\a!", "]0;pwned\a!"},
                      FilterCase{"unknownFinalDropped", true, "\x1b[6nX", "6nX"},
                      FilterCase{"controlBytesDropped", true, "a\x0e\x1f\x7f\r\n\b\ab",
                                 "a\r\n\b\ab"},
                      FilterCase{"c1ControlIsNoCharacter", true,
                                 "\xc2\x9b"
                                 "2J",
                                 "?2J"},
                      FilterCase{"boxCharacterInUtf8", true, "\xe2\x94\x80", "\xe2\x94\x80"},
                      FilterCase{"boxCharacterAsPcByte", false, "\xe2\x94\x80", "\xc4"},
                      FilterCase{"arrowGlyphAsAscii", false, "\xe2\x86\x91", "^"},
                      FilterCase{"brokenUtf8", true, "\xff\xe2(", "?\?("},
                      FilterCase{"sequenceTooLongDropped", true,
                                 "\x1b[" + std::string(22, '1') + "H", std::string(22, '1') + "H"}),
    [](const auto& info) { return std::string(info.param.name); });

// The payload is four fields parted by line feeds, so a control character in a name could shift
// the fields after it. ESC becomes a question mark while the UTF-8 shade character survives. A
// minutes field that is no number, or a missing fourth field, yields no result.
TEST(VisitInfo, survivesTheRoundTripAndNeverCarriesControlCharacters) {
  const attach::VisitInfo info{7, "J\x1b[2JOHN \xe2\x96\x91", 42, "socket"};
  const std::optional<attach::VisitInfo> read = attach::parseInfo(attach::infoPayload(info));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->node, 7);
  EXPECT_EQ(read->caller, "J?[2JOHN \xe2\x96\x91");
  EXPECT_EQ(read->minutesLeft, 42);
  EXPECT_EQ(read->line, "socket");
  EXPECT_FALSE(attach::parseInfo("1\nname\nsixty\nstdio").has_value());
  EXPECT_FALSE(attach::parseInfo("1\nname\n60").has_value());
}

}  // namespace
