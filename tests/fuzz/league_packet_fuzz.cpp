// A league packet from any bytes, as a member's binkd may deliver it. A packet the reader takes
// keeps its bounds (ten entries, names of 1 to 30 characters, a BBS name of 1 to 40, no control
// character anywhere), is written and signed again as a packet that reads back the same and
// verifies, and makes a plain league bulletin with no control character but its line ends. Its
// signature covers every byte before the signature line: an input whose signature verifies
// stops verifying when any one of those bytes changes. The unsigned format is read, never
// verified.
//
// Input: the packet's bytes. The corpus's signed packets are signed with the key of seed 0x5a
// (32 bytes of it), so the fuzzer starts from packets that verify.

#include <array>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "league/packet.h"
#include "league/signing.h"
#include "league/standings.h"

namespace {

bool clean(const std::string& text, size_t limit) {
  if (text.empty() || text.size() > limit) return false;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) return false;
  }
  return true;
}

const league::KeyPair& fuzzKey() {
  static const league::KeyPair pair = [] {
    std::array<unsigned char, 32> seed{};
    seed.fill(0x5a);
    return league::keyPairFromSeed(seed);
  }();
  return pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  const league::PacketRead read = league::readPacket(bytes);
  if (!read.packet) {
    fuzz::require(!read.problem.empty(), "a refusal says why");
    fuzz::require(!league::signedBy(read, fuzzKey().publicKey), "a refused packet never verifies");
    return 0;
  }
  const league::Packet& p = *read.packet;
  fuzz::require(clean(p.bbsName, league::kMaxBbsNameLength), "the BBS name is clean and bounded");
  fuzz::require(clean(p.high.name, league::kMaxNameLength), "the holder is clean and bounded");
  fuzz::require(p.entries.size() <= league::kMaxEntries, "at most ten entries");
  for (const league::Entry& e : p.entries)
    fuzz::require(clean(e.name, league::kMaxNameLength), "a name is clean and bounded", e.name);
  fuzz::require(p.sequence > 0 && p.month.month >= 1 && p.month.month <= 12,
                "the sequence and the month are in range");
  fuzz::require(bytes.compare(0, read.signedPart.size(), read.signedPart) == 0,
                "the signed part is the packet's own first bytes");

  if (read.version == league::kUnsignedFormatVersion) {
    fuzz::require(p.epoch.empty() && read.signature.empty(), "the old format has no epoch");
    fuzz::require(!league::signedBy(read, fuzzKey().publicKey), "the old format never verifies");
  } else {
    fuzz::require(league::isEpoch(p.epoch), "a signed packet has a valid epoch");
    const std::string again = league::signedPacketText(p, fuzzKey().secretKey);
    const league::PacketRead reread = league::readPacket(again);
    fuzz::require(reread.packet && *reread.packet == p, "a packet taken is written and read back");
    fuzz::require(league::signedBy(reread, fuzzKey().publicKey), "a packet signed verifies");
    if (league::signedBy(read, fuzzKey().publicKey)) {
      for (size_t at = 0; at < read.signedPart.size(); at += 1 + read.signedPart.size() / 64) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        fuzz::require(!league::signedBy(league::readPacket(changed), fuzzKey().publicKey),
                      "a changed byte breaks the signature");
      }
    }
  }

  const league::BulletinTexts texts = league::leagueBulletins(
      {"Sprizzle", p.month, {2026, 12, 21, 9, 5, 0, 0}, {p}, {{p.from, p.bbsName}}});
  for (const std::string* text : {&texts.plain, &texts.ansi})
    for (char c : *text) {
      const auto code = static_cast<unsigned char>(c);
      fuzz::require(code < 0x80 || code > 0x9F, "no C1 control on a bulletin");
    }
  for (char c : texts.plain) {
    const auto code = static_cast<unsigned char>(c);
    fuzz::require(code >= 32 || c == '\r' || c == '\n', "no control character on the bulletin");
  }
  return 0;
}
