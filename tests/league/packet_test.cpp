/*
 * Checks the text form of a league packet from both ends: what the writer produces, and what the
 * reader takes or refuses and with which reason. A packet is a body of lines, an end line with the
 * body's check sum, and a signature over both. The helpers build these layers by hand, so a test
 * can spoil one and leave the others right. Reading and verifying are separate steps: readPacket()
 * judges the form and signedBy() the key, and a packet may pass the first and fail the second.
 * Address and month parsing are checked at the end.
 */
#include "league/packet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "league/signing.h"

namespace {

constexpr const char* kEpoch = "20261201000000-0123456789abcdef";

// Has to agree with kSampleText field by field, as the first test compares the two. The negative
// score is there because a player may end below zero.
league::Packet sample() {
  league::Packet p;
  p.from = {21, 1, 100, 0};
  p.bbsName = "Harbour Lights BBS";
  p.epoch = kEpoch;
  p.sequence = 42;
  p.month = {2026, 12};
  p.written = "2026-12-21 01:35:16";
  p.high = {1234, "Jane Doe"};
  p.highDate = "12-03-2026";
  p.entries = {{57, "Jane Doe"}, {12, "Bob Ray"}, {-3, "Al"}};
  return p;
}

// The body only, without end line and signature. The tables below find lines of it by their text
// and replace them; if a line searched for is reworded here, the search fails and
// std::string::replace throws.
const std::string kSampleText =
    "SPRIZZLE LEAGUE PACKET 2\n"
    "from 21:1/100\n"
    "bbs Harbour Lights BBS\n"
    "epoch 20261201000000-0123456789abcdef\n"
    "sequence 42\n"
    "month 2026-12\n"
    "written 2026-12-21 01:35:16\n"
    "high 1234 Jane Doe\n"
    "high-date 12-03-2026\n"
    "entry 57 Jane Doe\n"
    "entry 12 Bob Ray\n"
    "entry -3 Al\n";

// The text with its end line computed, as a writer would seal it.
std::string sealed(const std::string& body) {
  char seal[16];
  // Eight hex digits with leading zeros, over everything before the end line, including the last
  // line feed.
  std::snprintf(seal, sizeof seal, "%08x", league::crc32(body));
  return body + "end " + seal + "\n";
}

// One repeated byte as seed gives the same pair on every run, so signatures can be compared.
league::KeyPair keyOf(unsigned char seed) {
  std::array<unsigned char, 32> bytes{};
  bytes.fill(seed);
  return league::keyPairFromSeed(bytes);
}

// Built on first call, because kGenuine calls this while namespace constants are still being set
// up.
const league::KeyPair& harbour() {
  static const league::KeyPair pair = keyOf(1);
  return pair;
}
const league::KeyPair& seaBreeze() {
  static const league::KeyPair pair = keyOf(2);
  return pair;
}

// Sealed and signed with the key, as an honest writer or a forger with its own key would.
std::string signedWith(const std::string& body, const league::KeyPair& key) {
  // The signature covers the end line as well as the body, so it must be made after sealing.
  const std::string text = sealed(body);
  return text + "signature " + league::signatureText(text, key.secretKey) + "\n";
}

TEST(LeaguePacket, isWrittenLineByLineSignedAndReadBack) {
  // Compares with a seal made by hand from the literal text, so a mistake shared by writer and
  // reader is still noticed.
  EXPECT_EQ(league::packetText(sample()), sealed(kSampleText));
  const std::string text = league::signedPacketText(sample(), harbour().secretKey);
  // Holds only because signing the same text with the same key gives the same signature each time.
  EXPECT_EQ(text, signedWith(kSampleText, harbour()));
  const league::PacketRead read = league::readPacket(text);
  ASSERT_TRUE(read.packet) << read.problem;
  EXPECT_EQ(*read.packet, sample());
  EXPECT_EQ(read.version, 2);
  EXPECT_TRUE(league::signedBy(read, harbour().publicKey));
  // The same well-formed packet fails with another key: that it could be read says nothing about
  // who wrote it.
  EXPECT_FALSE(league::signedBy(read, seaBreeze().publicKey));
}

// The published check value of the CRC-32 that zip uses; another polynomial or bit order would
// give a different number.
TEST(LeaguePacket, crcIsTheZipOne) { EXPECT_EQ(league::crc32("123456789"), 0xCBF43926u); }

TEST(LeaguePacket, writerCleansAndBoundsNamesSoTheyReadBack) {
  league::Packet p = sample();
  // Without its escape byte the name is "[2J" and 50 letters. The limit of 40 leaves those 3
  // characters and 37 letters.
  p.bbsName = "\x1b[2J" + std::string(50, 'B');
  // In the first name the outer blanks, the escape and the line break go, the last of which would
  // otherwise split the entry line in two. The second is cut from 40 to 30 characters. The third
  // has nothing left after its control characters, so "?" stands in for it, as an entry needs a
  // name.
  p.entries = {{5, "  Eve\x1b[31m\r\nRed  "}, {4, std::string(40, 'n')}, {3, "\x07\x07"}};
  const league::PacketRead read =
      league::readPacket(league::signedPacketText(p, harbour().secretKey));
  ASSERT_TRUE(read.packet) << read.problem;
  EXPECT_EQ(read.packet->bbsName, "[2J" + std::string(37, 'B'));
  EXPECT_EQ(read.packet->entries[0].name, "Eve[31mRed");
  EXPECT_EQ(read.packet->entries[1].name, std::string(30, 'n'));
  EXPECT_EQ(read.packet->entries[2].name, "?");
}

TEST(LeaguePacket, writerKeepsTenEntries) {
  league::Packet p = sample();
  // Two more than the reader accepts, so a writer that did not stop at ten would make packets
  // every other BBS refuses.
  p.entries.assign(12, {1, "X"});
  const league::PacketRead read =
      league::readPacket(league::signedPacketText(p, harbour().secretKey));
  ASSERT_TRUE(read.packet) << read.problem;
  EXPECT_EQ(read.packet->entries.size(), 10u);
}

TEST(LeaguePacket, everyCutShortCopyIsRefused) {
  const std::string text = league::signedPacketText(sample(), harbour().secretKey);
  // Runs from the empty text to the one lacking only its final line feed, so even that one byte
  // has to be noticed.
  for (size_t length = 0; length < text.size(); ++length)
    EXPECT_FALSE(league::readPacket(text.substr(0, length)).packet) << "cut at " << length;
}

// Whether the reader refuses it or its signature fails, no changed byte is taken as the
// sender's, the bytes of the signature itself included.
TEST(LeaguePacket, everyChangedByteIsRefused) {
  const std::string text = league::signedPacketText(sample(), harbour().secretKey);
  for (size_t at = 0; at < text.size(); ++at)
    for (const unsigned char flip : {0x20, 0x01}) {
      // Flipping 0x20 changes the case of a letter and 0x01 turns a digit into its neighbour, such
      // as 4 into 5. The first matters in the signature: were upper-case hex digits accepted, "a"
      // turned into "A" would still verify.
      std::string damaged = text;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      // The result goes to signedBy() even when the reader refused the text, so a read without a
      // packet must count as not signed.
      EXPECT_FALSE(league::signedBy(league::readPacket(damaged), harbour().publicKey))
          << "byte " << at << " flipped by " << int(flip);
    }
}

struct SignatureCase {
  const char* name;
  std::string bytes;
  std::string problem;  // the reader's refusal, or empty when only the signature fails
};

// Keeps the signature made for the genuine text and puts it under a changed body, as someone
// without the secret key would have to.
std::string withForgedLine(const std::string& line, const std::string& with) {
  const std::string genuine = signedWith(kSampleText, harbour());
  const std::string signature = genuine.substr(genuine.find("signature "));
  std::string body = kSampleText;
  // Replaces the first match only, so the text given has to be unique up to the line meant.
  body.replace(body.find(line), line.size(), with);
  // Sealed again, so only the signature can tell.
  return sealed(body) + signature;
}

class LeaguePacketSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(LeaguePacketSignature, isNotTakenAsHarbourLights) {
  // An empty problem means the packet itself was read. Those rows show that only signedBy() stands
  // between a well-formed forgery and its being taken.
  const league::PacketRead read = league::readPacket(GetParam().bytes);
  EXPECT_EQ(read.problem, GetParam().problem);
  EXPECT_EQ(read.packet.has_value(), GetParam().problem.empty());
  EXPECT_FALSE(league::signedBy(read, harbour().publicKey));
}

// Needs kSampleText already built, so it has to stay below it.
const std::string kGenuine = signedWith(kSampleText, harbour());

// The first three rows read well and fail on the key alone. signatureCutShort drops the line feed
// and two digits and then ends the line again, so its form is whole but its length wrong;
// signatureCutOff loses just the line feed and is reported as cut short.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaguePacketSignature,
    ::testing::Values(
        SignatureCase{"signedByAnotherMember", signedWith(kSampleText, seaBreeze()), ""},
        SignatureCase{"changedScoreResealed", withForgedLine("entry 57", "entry 99999"), ""},
        SignatureCase{"higherSequenceResealed", withForgedLine("sequence 42", "sequence 1000"),
                      ""},
        SignatureCase{"signatureCutShort", kGenuine.substr(0, kGenuine.size() - 3) + "\n",
                      "no valid signature line"},
        SignatureCase{"signatureCutOff", kGenuine.substr(0, kGenuine.size() - 1),
                      "cut short (in its signature line)"},
        SignatureCase{"noSignature", sealed(kSampleText), "cut short (no signature line)"},
        SignatureCase{"upperCaseSignature",
                      sealed(kSampleText) + "signature " + std::string(128, 'A') + "\n",
                      "no valid signature line"},
        SignatureCase{"bytesAfterSignature", kGenuine + "entry 99 Mallory\n",
                      "bytes after its signature line"}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, each used once per
      // table.
      return std::string(info.param.name);
    });

// The format before signatures is still read, so that this BBS's own tables of that time load,
// but no key verifies it.
TEST(LeaguePacket, unsignedOldFormatIsReadButNeverSigned) {
  std::string body = kSampleText;
  body.replace(body.find("PACKET 2"), 8, "PACKET 1");
  // Removes "epoch ", the 31 characters of the epoch and the line feed.
  body.erase(body.find("epoch "), std::string("epoch ").size() + 32);
  const league::PacketRead read = league::readPacket(sealed(body));
  ASSERT_TRUE(read.packet) << read.problem;
  EXPECT_EQ(read.version, 1);
  // An empty epoch marks a packet of the old format. A signature line is demanded from version 2
  // on, so this one is read without it.
  EXPECT_EQ(read.packet->epoch, "");
  EXPECT_EQ(read.packet->entries, sample().entries);
  EXPECT_FALSE(league::signedBy(read, harbour().publicKey));
}

struct Damage {
  const char* name;
  std::string bytes;
  std::string problem;
};

// Seals the changed body again, so that the reader gets past the check sum to the field at fault.
// No signature is added: the reason expected is the field's, which must therefore be found before
// the missing signature is.
std::string replaced(const std::string& line, const std::string& with) {
  std::string body = kSampleText;
  body.replace(body.find(line), line.size(), with);
  return sealed(body);
}

class LeaguePacketDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(LeaguePacketDamage, isRefusedWithItsReason) {
  const league::PacketRead read = league::readPacket(GetParam().bytes);
  EXPECT_FALSE(read.packet);
  EXPECT_EQ(read.problem, GetParam().problem);
}

// Many rows sit one step beyond a limit: 2147483648 is one more than a 32-bit score holds, the
// name has 31 characters where 30 are allowed, and the sample's 3 entries with 8 added make 11.
// Sequence 0 is refused because numbering starts at 1. The last row is over the size limit by its
// filler and more, and is refused for that, not for its unknown lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaguePacketDamage,
    ::testing::Values(
        Damage{"empty", "", "not a league packet"},
        Damage{"garbage", "\x89PNG\r\n\x1a\n", "not a league packet"},
        Damage{"laterVersion", replaced("PACKET 2", "PACKET 3"),
               "a packet format this program does not know"},
        Damage{"noEpoch", replaced("epoch 20261201000000-0123456789abcdef\n", ""),
               "no valid epoch"},
        Damage{"epochWithoutRandomPart",
               replaced("epoch 20261201000000-0123456789abcdef", "epoch 20261201000000"),
               "no valid epoch"},
        Damage{"badSender", replaced("from 21:1/100", "from 21:1"), "no valid sender address"},
        Damage{"escapeInBbsName", replaced("bbs Harbour", "bbs \x1b[2JHarbour"),
               "no valid BBS name"},
        Damage{"sequenceZero", replaced("sequence 42", "sequence 0"), "no valid sequence number"},
        Damage{"sequenceSigned", replaced("sequence 42", "sequence -42"),
               "no valid sequence number"},
        Damage{"monthThirteen", replaced("month 2026-12", "month 2026-13"), "no valid month"},
        Damage{"timeMissing", replaced("written 2026-12-21 01:35:16\n", ""),
               "no valid time of writing"},
        Damage{"scoreTooBig", replaced("entry 57", "entry 2147483648"), "a damaged entry line"},
        Damage{"escapeInName", replaced("entry 12 Bob", "entry 12 \x1b[5mBob"),
               "a damaged entry line"},
        Damage{"nameTooLong", replaced("entry 12 Bob Ray", "entry 12 " + std::string(31, 'b')),
               "a damaged entry line"},
        Damage{"elevenEntries",
               sealed(kSampleText + std::string("entry 1 X\n").append(std::string("entry 1 X\n")) +
                      "entry 1 X\nentry 1 X\nentry 1 X\nentry 1 X\nentry 1 X\nentry 1 X\n"),
               "more than ten entries"},
        Damage{"noEndLine", kSampleText, "cut short (no end line)"},
        Damage{"wrongSeal", kSampleText + "end 00000000\n", "its check sum is wrong"},
        Damage{"bytesAfterEnd", sealed(kSampleText) + "entry 99 Mallory\n",
               "bytes after its end line"},
        Damage{"tooBig", sealed(kSampleText + std::string(4096, '#')),
               "larger than a league packet can be"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

struct AddressCase {
  const char* name;
  const char* text;
  bool valid;
  const char* shown;  // addressText of the parsed address
};

class LeagueAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LeagueAddress, parsesOnlyWholeAddresses) {
  const auto parsed = league::parseAddress(GetParam().text);
  ASSERT_EQ(parsed.has_value(), GetParam().valid);
  // The refused addresses end here, so the empty text in their shown field is never compared.
  if (parsed) {
    EXPECT_EQ(league::addressText(*parsed), GetParam().shown);
  }
}

// Every part goes up to 32767, and 32768 is refused. A point of 0 means the node itself and is
// dropped when shown, so two spellings give one address. Anything left over, such as a domain, a
// blank or a dot without digits, spoils the whole.
INSTANTIATE_TEST_SUITE_P(Cases, LeagueAddress,
                         ::testing::Values(AddressCase{"node", "21:1/100", true, "21:1/100"},
                                           AddressCase{"point", "21:1/100.7", true, "21:1/100.7"},
                                           AddressCase{"pointZero", "21:1/100.0", true, "21:1/100"},
                                           AddressCase{"largest", "32767:32767/32767.32767", true,
                                                       "32767:32767/32767.32767"},
                                           AddressCase{"domain", "21:1/100@league", false, ""},
                                           AddressCase{"noZone", "1/100", false, ""},
                                           AddressCase{"signed", "21:-1/100", false, ""},
                                           AddressCase{"blank", "21:1/ 100", false, ""},
                                           AddressCase{"tooLarge", "21:1/32768", false, ""},
                                           AddressCase{"emptyPoint", "21:1/100.", false, ""}),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LeagueMonth, stepsOverTheTurnOfTheYear) {
  // December is followed by month 1 of the next year and January preceded by month 12 of the last,
  // so month never becomes 13 or 0.
  EXPECT_EQ(league::nextMonth({2026, 12}), (league::Month{2027, 1}));
  EXPECT_EQ(league::previousMonth({2027, 1}), (league::Month{2026, 12}));
  EXPECT_EQ(league::nextMonth({2026, 7}), (league::Month{2026, 8}));
  EXPECT_EQ(league::monthText({2027, 1}), "2027-01");
  EXPECT_EQ(league::parseMonth("2027-01"), (league::Month{2027, 1}));
  EXPECT_FALSE(league::parseMonth("2027-00"));
  // The month needs both its digits, matching what monthText() writes.
  EXPECT_FALSE(league::parseMonth("2027-1"));
}

}  // namespace
