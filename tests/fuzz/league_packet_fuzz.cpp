// A league packet from any bytes, as a member's binkd may deliver it. A packet the reader takes
// keeps its bounds (ten entries, names of 1 to 30 characters, a BBS name of 1 to 40, no control
// character anywhere), is written again as a packet that reads back the same, and makes a
// plain league bulletin with no control character but its line ends.
//
// Input: the packet's bytes.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "league/packet.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  const league::PacketRead read = league::readPacket(bytes);
  if (!read.packet) {
    fuzz::require(!read.problem.empty(), "a refusal says why");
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

  const league::PacketRead again = league::readPacket(league::packetText(p));
  fuzz::require(again.packet && *again.packet == p, "a packet taken is written and read back");

  const league::BulletinTexts texts = league::leagueBulletins(
      {"Sprizzle", p.month, {2026, 12, 21, 9, 5, 0, 0}, {p}, {{p.from, p.bbsName}}});
  for (char c : texts.plain) {
    const auto code = static_cast<unsigned char>(c);
    fuzz::require(code >= 32 || c == '\r' || c == '\n', "no control character on the bulletin");
  }
  return 0;
}
