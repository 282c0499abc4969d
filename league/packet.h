#pragma once

// The league packet: one BBS's standing for one month, as it travels to the other members.
// A small text file of our own, versioned by its first line, sealed by a CRC-32 so that a
// truncated or damaged copy is told apart, and signed by its sender's key on its last line so
// that nobody else can speak for that BBS. docs/LEAGUE.md describes it line by line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/signing.h"

namespace league {

inline constexpr int kFormatVersion = 2;
// Unsigned and without an epoch: still read from this BBS's own tables, never imported.
inline constexpr int kUnsignedFormatVersion = 1;
inline constexpr size_t kMaxEntries = 10;
// Bounds on what one BBS can put on another's bulletin.
inline constexpr size_t kMaxNameLength = 30;
inline constexpr size_t kMaxBbsNameLength = 40;
// No honest packet comes near this; a bigger file is not even read whole.
inline constexpr size_t kMaxPacketBytes = 4096;

// An FTN address, zone:net/node with an optional .point.
struct Address {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  friend bool operator==(const Address&, const Address&) = default;
  friend auto operator<=>(const Address&, const Address&) = default;
};
std::optional<Address> parseAddress(std::string_view text);
// "21:1/100", "21:1/100.5"
std::string addressText(const Address& address);

struct Month {
  int year = 0;
  int month = 0;  // 1..12
  friend bool operator==(const Month&, const Month&) = default;
  friend auto operator<=>(const Month&, const Month&) = default;
};
std::optional<Month> parseMonth(std::string_view text);
// "2026-12"
std::string monthText(const Month& month);
Month nextMonth(const Month& month);
Month previousMonth(const Month& month);

struct Entry {
  int32_t score = 0;
  std::string name;
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct Packet {
  Address from;
  std::string bbsName;
  // When the sender's league state was made: the sequence numbers count within it.
  std::string epoch;
  uint64_t sequence = 0;
  Month month;                 // every entry is of this month
  std::string written;         // "yyyy-mm-dd hh:mm:ss", the sender's clock, for the bulletin only
  Entry high;                  // the all-time high score
  std::string highDate;        // mm-dd-yyyy, or empty when there is none
  std::vector<Entry> entries;  // the month's top ten, best first
  friend bool operator==(const Packet&, const Packet&) = default;
};

// A name as it may stand on another BBS's bulletin: control characters (below 32, and 127)
// out, blanks trimmed, cut to `limit` bytes.
std::string cleanName(std::string_view name, size_t limit);

// "20261205100000-0123456789abcdef": the sender's clock when its league state was made
// (yyyymmddhhmmss), and random digits that tell two states of the same second apart.
bool isEpoch(std::string_view text);
// An earlier epoch sorts first.
inline bool epochBefore(std::string_view a, std::string_view b) {
  return a.substr(0, 14) < b.substr(0, 14);
}

// The packet's bytes up to and with its end line, all of which the signature covers. Names are
// cleaned and bounded first, so what is written always reads back.
std::string packetText(const Packet& packet);
// The whole packet: packetText and the signature line.
std::string signedPacketText(const Packet& packet, const SecretKey& secret);

struct PacketRead {
  std::optional<Packet> packet;
  std::string problem;  // why it was refused, when there is no packet
  int version = 0;
  std::string signedPart;  // every byte before the signature line
  std::string signature;   // its hex digits; empty in the unsigned format
};
// Never trusts the bytes: any line out of place, any bound exceeded, a wrong seal, refuses it.
// The signature is only read here; whose key it must verify with, the reader's caller knows.
PacketRead readPacket(std::string_view bytes);
bool signedBy(const PacketRead& read, const PublicKey& key);

// CRC-32 (the zip polynomial) of the bytes.
uint32_t crc32(std::string_view bytes);

}  // namespace league
