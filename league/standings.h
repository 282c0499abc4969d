#pragma once

// The league's standings: the latest standing of each BBS for one month, the league top ten
// across them, and the plain and ANSI bulletins made from both.

#include <string>
#include <vector>

#include "league/packet.h"
#include "platform/clock.h"

namespace league {

struct LeagueEntry {
  int32_t score = 0;
  std::string name;
  Address bbs;
  std::string bbsName;
  friend bool operator==(const LeagueEntry&, const LeagueEntry&) = default;
};

// Keeps `latest` holding one packet per BBS: the one with the higher sequence number wins.
// True when the packet was taken.
bool takeLatest(std::vector<Packet>& latest, const Packet& packet);

// The ten best entries of all standings. A tie goes to the BBS with the lower address, then
// to the entry its BBS ranks higher, so every BBS computes the same table.
std::vector<LeagueEntry> leagueTopTen(const std::vector<Packet>& standings);

struct BulletinTexts {
  std::string plain;
  std::string ansi;
};

// The member list is this BBS's league: every one of them gets a line, with or without a
// standing this month. Names are cleaned and bounded again, whatever the packets held.
struct BulletinInput {
  std::string programName;
  Month month;
  platform::WallTime now;
  std::vector<Packet> standings;
  std::vector<std::pair<Address, std::string>> members;  // this BBS among them
};
BulletinTexts leagueBulletins(const BulletinInput& input);

}  // namespace league
