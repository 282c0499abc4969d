/*
 * Feeds bytes to the codec without a socket and compares the two things it splits them into: data
 * for the door and replies for the caller. The table tests go through expectDecodes, which gives
 * each row a new codec, so rows cannot affect one another. Other tests keep one codec over several
 * feeds, because it remembers an unfinished sequence, a carriage return just seen, and how each
 * option stands on either side. Encoding is apart from all this: it needs no object and keeps no
 * state.
 */
#include "platform/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/descriptors.h"
#include "support/telnet_bytes.h"

namespace {

using namespace testing_support::telnet;

using platform::TelnetCodec;
using platform::TelnetDecoded;

// Joins the results of all feeds, so a row states the total outcome and not which read produced
// which part. The feeds must go in order through the same codec, or sequences cut between them
// would be lost.
TelnetDecoded feedAll(TelnetCodec& codec, const std::vector<std::string>& feeds) {
  TelnetDecoded all;
  for (const std::string& bytes : feeds) {
    const TelnetDecoded one = codec.feed(bytes);
    all.data += one.data;
    all.replies += one.replies;
  }
  return all;
}

struct DecodeCase {
  const char* what;
  // A cut between two strings is a cut between two reads, which may fall in the middle of a
  // command.
  std::vector<std::string> feeds;  // one read of the socket each
  std::string data;
  std::string replies;
};

void expectDecodes(bool started, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    TelnetCodec codec;
    // The returned opening is dropped here: got.replies holds only what the codec answers to the
    // feeds.
    if (started) codec.start();
    const TelnetDecoded got = feedAll(codec, c.feeds);
    EXPECT_EQ(got.data, c.data) << c.what;
    EXPECT_EQ(got.replies, c.replies) << c.what;
  }
}

// Rows without a negotiation expect no replies. A two-byte command vanishes whole, even an unknown
// one: x, 255, Q, y gives "xy". A negotiation takes three bytes, so in 255, DO, Q the Q is an
// option number and comes back in the refusal, never as a key. A negotiation inside a
// subnegotiation ends it: "junk" is dropped, the request is refused, and "z" is data again.
TEST(TelnetCodec, dataAndCommandsAreSeparated) {
  expectDecodes(false, {
                           {"plain text", {"abc"}, "abc", ""},
                           {"IAC IAC is a data byte 255",
                            {"a" + kIac + kIac + "b"},
                            "a\xff"
                            "b",
                            ""},
                           {"two 255s", {kIac + kIac + kIac + kIac}, "\xff\xff", ""},
                           {"no operation", {"x" + kIac + "\xf1" + "y"}, "xy", ""},
                           {"data mark", {"x" + kIac + "\xf2" + "y"}, "xy", ""},
                           {"break", {"x" + kIac + "\xf3" + "y"}, "xy", ""},
                           {"interrupt process", {"x" + kIac + "\xf4" + "y"}, "xy", ""},
                           {"abort output", {"x" + kIac + "\xf5" + "y"}, "xy", ""},
                           {"are you there", {"x" + kIac + "\xf6" + "y"}, "xy", ""},
                           {"erase character", {"x" + kIac + "\xf7" + "y"}, "xy", ""},
                           {"erase line", {"x" + kIac + "\xf8" + "y"}, "xy", ""},
                           {"go ahead", {"x" + kIac + "\xf9" + "y"}, "xy", ""},
                           {"stray end of subnegotiation", {"x" + kSe + "y"}, "xy", ""},
                           {"unknown command below 240", {"x" + kIac + "Q" + "y"}, "xy", ""},
                           {"window size subnegotiation",
                            {"a" + kSb + kWindowSize + kNul + "P" + kNul + "\x18" + kSe + "b"},
                            "ab",
                            ""},
                           {"terminal type subnegotiation",
                            {kSb + kTerminalType + kNul + "ANSI" + kSe + "Q"},
                            "Q",
                            ""},
                           {"a 255 inside a subnegotiation",
                            {kSb + kWindowSize + kNul + kIac + kIac + kNul + "\x18" + kSe + "k"},
                            "k",
                            ""},
                           {"subnegotiation cut short by a negotiation",
                            {kSb + kTerminalType + "junk" + kWill + kWindowSize + "z"},
                            "z",
                            kDont + kWindowSize},
                           {"option bytes that look like keys",
                            {kDo + "Q" + kWill + "\r" + "n"},
                            "n",
                            kWont + "Q" + kDont + "\r"},
                       });
}

// The carriage return is handed over at once, and a NUL or LF right after it is dropped. Holding
// it back until the next byte came would make a caller's Enter wait for another key. In CR LF LF
// the first LF is dropped and the second passes. A command in between does not end the wait for
// the LF, but a data byte does, even a 255: CR, 255, 255, LF gives CR, 255, LF.
TEST(TelnetCodec, enterArrivesAsOneCarriageReturn) {
  expectDecodes(false, {
                           {"CR NUL", {"a\r" + kNul + "b"}, "a\rb", ""},
                           {"CR LF", {"a\r\nb"}, "a\rb", ""},
                           {"CR alone", {"a\rb"}, "a\rb", ""},
                           {"CR at the end", {"a\r"}, "a\r", ""},
                           {"lone LF passes", {"a\nb"}, "a\nb", ""},
                           {"LF after CR LF is a lone LF", {"\r\n\n"}, "\r\n", ""},
                           {"NUL not after CR passes", {kNul + "a"}, kNul + "a", ""},
                           {"CR CR LF is two Enters", {"\r\r\n"}, "\r\r", ""},
                           {"CR NUL split across reads", {"a\r", kNul, "b"}, "a\rb", ""},
                           {"CR LF split across reads", {"a\r", "\nb"}, "a\rb", ""},
                           {"a command between CR and LF", {"\r" + kIac + "\xf1" + "\n"}, "\r", ""},
                           {"CR then IAC IAC", {"\r" + kIac + kIac}, "\r\xff", ""},
                           {"CR then IAC IAC then LF", {"\r" + kIac + kIac + "\n"}, "\r\xff\n", ""},
                       });
}

// A read may end at any byte, so the codec has to carry its place over to the next feed. With "a",
// 255 in one read and 255, "b" in the next, the first gives only "a", since the 255 may still
// begin a command; the second gives 255 and "b".
TEST(TelnetCodec, sequencesSplitAcrossReadsDecodeAsIfWhole) {
  expectDecodes(
      false,
      {
          {"IAC IAC split",
           {"a" + kIac, kIac + "b"},
           "a\xff"
           "b",
           ""},
          {"negotiation split after IAC", {kIac, "\xfd" + kEcho}, "", kWill + kEcho},
          {"negotiation split before the option", {kDo, kEcho + "x"}, "x", kWill + kEcho},
          {"negotiation one byte a read", {kIac, "\xfb", kWindowSize}, "", kDont + kWindowSize},
          {"subnegotiation split everywhere",
           {kIac, "\xfa", kTerminalType, kNul + "VT", kIac, "\xf0" + std::string("ok")},
           "ok",
           ""},
          {"255 inside a subnegotiation split",
           {kSb + "\x18" + kIac, kIac + "x" + kSe + "y"},
           "y",
           ""},
      });
}

// These codecs were never started, so every request comes from the caller. The door agrees to
// echo, suppress go-ahead and binary on its own side, but only to the last two on the caller's
// side. A WONT or DONT for an option that is already off changes nothing and gets no answer, which
// keeps two sides from confirming to each other forever.
TEST(TelnetCodec, negotiationIsAnsweredWithWhatTheDoorSupports) {
  expectDecodes(
      false,
      {
          {"caller will binary", {kWill + kBinary}, "", kDo + kBinary},
          {"caller will suppress go-ahead", {kWill + kSga}, "", kDo + kSga},
          {"caller will echo is refused", {kWill + kEcho}, "", kDont + kEcho},
          {"caller will window size is refused", {kWill + kWindowSize}, "", kDont + kWindowSize},
          {"caller will terminal type is refused",
           {kWill + kTerminalType},
           "",
           kDont + kTerminalType},
          {"do echo", {kDo + kEcho}, "", kWill + kEcho},
          {"do suppress go-ahead", {kDo + kSga}, "", kWill + kSga},
          {"do binary", {kDo + kBinary}, "", kWill + kBinary},
          {"do timing mark is refused", {kDo + kTimingMark}, "", kWont + kTimingMark},
          {"do terminal type is refused", {kDo + kTerminalType}, "", kWont + kTerminalType},
          {"wont for an option that is off", {kWont + kEcho}, "", ""},
          {"dont for an option that is off", {kDont + kBinary}, "", ""},
      });
}

TEST(TelnetCodec, startAsksForEchoSuppressedGoAheadAndBinary) {
  TelnetCodec codec;
  EXPECT_FALSE(codec.started());
  EXPECT_EQ(codec.start(), kOpening);
  EXPECT_TRUE(codec.started());
  // Asking is not agreeing: echo counts as enabled only after the caller's DO has come.
  EXPECT_FALSE(codec.enabledHere(TelnetCodec::kEcho));
}

// After start, the first DO or DONT for an option the door offered is the answer to that offer, so
// it gets no reply. What follows is a new request: DONT ECHO settles the offer quietly, and a
// later DO ECHO is answered with WILL ECHO. Suppress go-ahead was offered for the door's side
// only, so the caller's own WILL for it is still a new request.
TEST(TelnetCodec, answersToOurOwnRequestsAreNotAnsweredAgain) {
  expectDecodes(
      true,
      {
          {"all agreed", {kDo + kEcho + kDo + kSga + kDo + kBinary + kWill + kBinary}, "", ""},
          {"agreed twice", {kDo + kEcho + kDo + kEcho + kWill + kBinary + kWill + kBinary}, "", ""},
          {"all refused",
           {kDont + kEcho + kDont + kSga + kDont + kBinary + kWont + kBinary},
           "",
           ""},
          {"refused, then asked for", {kDont + kEcho + kDo + kEcho}, "", kWill + kEcho},
          {"agreed, then turned off", {kDo + kBinary + kDont + kBinary}, "", kWont + kBinary},
          {"caller agreed, then stopped", {kWill + kBinary + kWont + kBinary}, "", kDont + kBinary},
          {"unrequested option still answered", {kWill + kSga}, "", kDo + kSga},
      });
}

TEST(TelnetCodec, agreementsShowAsEnabledOptions) {
  TelnetCodec codec;
  codec.start();
  // Each option has a separate state for each side. WILL BINARY turns it on at the caller's end
  // only; no DO BINARY came, so it stays off at the door's.
  codec.feed(kDo + kEcho + kDont + kSga + kWill + kBinary);
  EXPECT_TRUE(codec.enabledHere(TelnetCodec::kEcho));
  EXPECT_FALSE(codec.enabledHere(TelnetCodec::kSuppressGoAhead));
  EXPECT_FALSE(codec.enabledHere(TelnetCodec::kBinary));
  EXPECT_TRUE(codec.enabledThere(TelnetCodec::kBinary));
  EXPECT_FALSE(codec.enabledThere(TelnetCodec::kEcho));
}

TEST(TelnetCodec, aCallerThatKeepsAskingIsRefusedOnce) {
  TelnetCodec codec;
  EXPECT_EQ(codec.feed(kWill + kWindowSize).replies, kDont + kWindowSize);
  // The refusal is remembered. Without that, a caller that repeats its request would draw a reply
  // each time, and such an exchange might never end.
  EXPECT_EQ(codec.feed(kWill + kWindowSize).replies, "");
  EXPECT_EQ(codec.feed(kDo + kTerminalType + kDo + kTerminalType).replies, kWont + kTerminalType);
}

// A caller that says yes to everything it is told, as a naive client might.
std::string agreeingPeerAnswers(const std::string& commands) {
  std::string answers;
  // Takes the commands in steps of three bytes: 255, verb, option. This fits only pure
  // negotiation, without data or subnegotiations; a tail shorter than three bytes is left out.
  for (size_t i = 0; i + 2 < commands.size(); i += 3) {
    // The verbs are above 127 and would be negative in a signed char, so without the cast none
    // would match the codec's constants.
    const auto verb = static_cast<unsigned char>(commands[i + 1]);
    // The agreeing answer to WILL is DO and the one to DO is WILL; WONT is met with DONT, and DONT
    // with WONT.
    const char mirrored = static_cast<char>(verb == TelnetCodec::kWill   ? TelnetCodec::kDo
                                            : verb == TelnetCodec::kDo   ? TelnetCodec::kWill
                                            : verb == TelnetCodec::kWont ? TelnetCodec::kDont
                                                                         : TelnetCodec::kWont);
    answers += kIac + mirrored + commands[i + 2];
  }
  return answers;
}

TEST(TelnetCodec, anAgreeingPeerAndTheDoorFallQuiet) {
  TelnetCodec door;
  std::string toPeer = door.start();
  int rounds = 0;
  // The limit of 10 turns an endless exchange into a failed check instead of a hanging test.
  while (!toPeer.empty() && rounds < 10) {
    toPeer = door.feed(agreeingPeerAnswers(toPeer)).replies;
    ++rounds;
  }
  // One round is enough: the peer's answers to the opening go in, and the door has nothing to add.
  // A second round would mean that it answered an answer.
  EXPECT_EQ(rounds, 1);
  EXPECT_TRUE(door.enabledHere(TelnetCodec::kEcho));
  EXPECT_TRUE(door.enabledHere(TelnetCodec::kSuppressGoAhead));
  EXPECT_TRUE(door.enabledHere(TelnetCodec::kBinary));
  EXPECT_TRUE(door.enabledThere(TelnetCodec::kBinary));
}

TEST(TelnetCodec, twoDoorsTalkingToEachOtherFallQuiet) {
  TelnetCodec a;
  TelnetCodec b;
  std::string toB = a.start();
  std::string toA = b.start();
  int rounds = 0;
  while ((!toA.empty() || !toB.empty()) && rounds < 10) {
    // Both sides take in the bytes of the previous round before either sees a new reply, so their
    // requests cross on the way, as they can on a real connection.
    const std::string fromA = a.feed(toA).replies;
    const std::string fromB = b.feed(toB).replies;
    toA = fromB;
    toB = fromA;
    ++rounds;
  }
  // The number of rounds is left open here; what counts is that both sides fell silent before the
  // limit.
  EXPECT_LT(rounds, 10);
  EXPECT_TRUE(a.enabledThere(TelnetCodec::kBinary));
  EXPECT_TRUE(b.enabledThere(TelnetCodec::kBinary));
}

TEST(TelnetCodec, anEndlessSubnegotiationHidesItsBytesAndEndsAtItsEnd) {
  TelnetCodec codec;
  EXPECT_EQ(codec.feed(kSb + kTerminalType).data, "");
  // 64 feeds of 64 KiB make 4 MiB inside one subnegotiation. None of it may come out as data,
  // however long it goes on, and the codec must still recognise the end sequence after it.
  const std::string payload(64 * 1024, 'x');
  for (int i = 0; i < 64; ++i) {
    const TelnetDecoded got = codec.feed(payload);
    ASSERT_EQ(got.data, "");
    ASSERT_EQ(got.replies, "");
  }
  EXPECT_EQ(codec.feed(kSe + "ok").data, "ok");
}

TEST(TelnetCodec, resetForgetsNegotiationAndHalfSequences) {
  TelnetCodec codec;
  codec.start();
  // The last byte is a lone 255, so the reset comes while the codec is in the middle of a sequence
  // and with echo already agreed.
  codec.feed(kDo + kEcho + kIac);
  codec.reset();
  EXPECT_FALSE(codec.started());
  EXPECT_FALSE(codec.enabledHere(TelnetCodec::kEcho));
  // Without the reset, the IAC fed before would make this byte a command.
  EXPECT_EQ(codec.feed("a").data, "a");
}

// Only 255 needs doubling, because other command bytes mean something only after one: 251, 253 and
// 240 alone pass as they are. Five bytes holding three 255s become eight. CR and LF are not
// touched either, and no NUL is added after a CR.
TEST(TelnetCodec, encodingDoublesEvery255AndNothingElse) {
  struct Case {
    std::string data;
    std::string wire;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"abc", "abc"},
      {kIac, kIac + kIac},
      {"a" + kIac + "b" + kIac + kIac, "a" + kIac + kIac + "b" + kIac + kIac + kIac + kIac},
      {"\r\n" + kNul + "\x1b[2J", "\r\n" + kNul + "\x1b[2J"},
      {"\xfb\xfd\xf0", "\xfb\xfd\xf0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TelnetCodec::encode(c.data), c.wire) << c.data;
}

// The round trip works because no carriage return in this string is followed by a NUL or LF. It
// does not hold for all data: CR LF is encoded unchanged but decoded to a single CR.
TEST(TelnetCodec, everyByteSurvivesEncodingAndDecoding) {
  TelnetCodec codec;
  const std::string all = testing_support::allBytes();
  const TelnetDecoded got = codec.feed(TelnetCodec::encode(all));
  EXPECT_EQ(got.data, all);
  EXPECT_EQ(got.replies, "");
}

}  // namespace
