/*
 * Checks a standings packet's path from ranking in memory to files on disk. The helpers build
 * packets with fixed contents, and withEpoch and signedBy turn one into the signed text that the
 * storing and import tests use. The ranking and bulletin tests hand packets straight to the league
 * functions, while LeagueTables works on files in a scratch directory, which the test helpers and
 * the league functions reach by the same relative names. The packets are all of December 2026, so
 * the table month a test picks decides where they belong.
 */
#include "league/standings.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "league/inbound.h"
#include "league/state.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace {

// Equal arguments give equal packets, which the import test relies on when it compares a table
// read from disk with a packet built afresh. The epoch is left for withEpoch to set.
league::Packet standing(league::Address from, const std::string& bbs, uint64_t sequence,
                        std::vector<league::Entry> entries) {
  league::Packet p;
  p.from = from;
  p.bbsName = bbs;
  p.sequence = sequence;
  p.month = {2026, 12};
  p.written = "2026-12-21 01:35:16";
  p.high = {900, "Old Timer"};
  p.entries = std::move(entries);
  return p;
}

// The addresses rise from kA to kC; the tie-break expectations depend on that order.
const league::Address kA{21, 1, 100, 0};
const league::Address kB{21, 1, 200, 0};
const league::Address kC{21, 1, 300, 0};

// One byte repeated 32 times is the whole seed, so a given number yields the same key pair on each
// run, and B and C sign with different keys.
league::KeyPair keyOf(unsigned char seed) {
  std::array<unsigned char, 32> bytes{};
  bytes.fill(seed);
  return league::keyPairFromSeed(bytes);
}
const league::KeyPair kKeyB = keyOf(2);
const league::KeyPair kKeyC = keyOf(3);
constexpr const char* kEpoch = "20261201000000-00000000000000bb";

// Must come before signedBy, which makes its text from the packet as it then stands.
league::Packet withEpoch(league::Packet p) {
  p.epoch = kEpoch;
  return p;
}
std::string signedBy(const league::Packet& p, const league::KeyPair& key) {
  return league::signedPacketText(p, key.secretKey);
}

std::vector<std::string> names(const std::vector<league::LeagueEntry>& ten) {
  std::vector<std::string> out;
  for (const auto& e : ten) out.push_back(e.name + "@" + league::addressText(e.bbs));
  return out;
}

// Four entries tie at 7. The lower address comes first, and within one BBS the packet's own order
// holds: Al stays before Abe, though the alphabet says otherwise. Reversing the packets must
// change nothing, or two systems that read them in different orders would show different tables.
TEST(LeagueStandings, topTenRanksAcrossBbsesAndBreaksTiesTheSameEverywhere) {
  const auto a = standing(kA, "A", 1, {{50, "Ann"}, {7, "Al"}, {7, "Abe"}});
  const auto b = standing(kB, "B", 1, {{60, "Bea"}, {7, "Bo"}});
  const auto c = standing(kC, "C", 1, {{7, "Cy"}, {1, "Cal"}});
  const std::vector<std::string> expected{"Bea@21:1/200", "Ann@21:1/100", "Al@21:1/100",
                                          "Abe@21:1/100", "Bo@21:1/200",  "Cy@21:1/300",
                                          "Cal@21:1/300"};
  EXPECT_EQ(names(league::leagueTopTen({a, b, c})), expected);
  EXPECT_EQ(names(league::leagueTopTen({c, b, a})), expected);
}

// A0 to A9 score 100 down to 91 and Bee scores 95. Five entries beat 95, so A5 and Bee take
// indexes 5 and 6, A8 with 92 ends up at index 9, and A9 with 91 falls off.
TEST(LeagueStandings, topTenKeepsTheTenBest) {
  std::vector<league::Entry> many;
  for (int i = 0; i < 10; ++i) many.push_back({100 - i, "A" + std::to_string(i)});
  const auto ten =
      league::leagueTopTen({standing(kA, "A", 1, many), standing(kB, "B", 1, {{95, "Bee"}})});
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[5].name, "A5");  // the tie at 95 goes to the lower address
  EXPECT_EQ(ten[6].name, "Bee");
  EXPECT_EQ(ten[9].name, "A8");
}

// The result tells whether the packet was taken. With sequence 5 held for kA, 4 and a second 5 are
// refused and 6 replaces it, so the list still has one packet for each BBS.
TEST(LeagueStandings, latestSequenceOfEachBbsWins) {
  std::vector<league::Packet> latest;
  EXPECT_TRUE(league::takeLatest(latest, standing(kA, "A", 5, {{1, "Old"}})));
  EXPECT_TRUE(league::takeLatest(latest, standing(kB, "B", 2, {{2, "Bee"}})));
  EXPECT_FALSE(league::takeLatest(latest, standing(kA, "A", 4, {{9, "Older"}})));
  EXPECT_FALSE(league::takeLatest(latest, standing(kA, "A", 5, {{9, "Same"}})));
  EXPECT_TRUE(league::takeLatest(latest, standing(kA, "A", 6, {{3, "New"}})));
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].entries[0].name, "New");
}

// Dune Top is a member here but gets no packet from the bulletin tests, which brings out the line
// for a member without a standing.
league::BulletinInput input(std::vector<league::Packet> standings) {
  return {"Sprizzle",
          {2026, 12},
          {2026, 12, 21, 9, 5, 0, 0},
          std::move(standings),
          {{kA, "Harbour Lights"}, {kB, "Sea Breeze"}, {kC, "Dune Top"}}};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    // When no CRLF is left, end is npos and the count runs past the text, so substr takes just the
    // rest. A lone CR or LF stays inside its line, where the control character check catches it.
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return out;
}

TEST(LeagueBulletin, plainShowsEachEntryWithItsBbsAndEveryMember) {
  const auto texts =
      league::leagueBulletins(input({standing(kA, "Harbour Lights", 3, {{50, "Ann"}}),
                                     standing(kB, "Sea Breeze", 8, {{60, "Bea"}})}));
  const std::vector<std::string> l = lines(texts.plain);
  // Stops the test here if the text is short, before the indexes below would read past the end.
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(l[0], "                     Sprizzle League Standings for 2026-12");
  EXPECT_EQ(l[1], "                      Last updated on 12-21-2026 at 09:05");
  EXPECT_EQ(l[3], "      Player                          BBS                          Score");
  EXPECT_EQ(l[4], "   1. Bea                             Sea Breeze                      60");
  EXPECT_EQ(l[5], "   2. Ann                             Harbour Lights                  50");
  EXPECT_NE(texts.plain.find("  21:1/300  Dune Top\r\n      no standing for this month yet"),
            std::string::npos);
  EXPECT_NE(texts.plain.find("all-time high 900 by Old Timer"), std::string::npos);
  for (const std::string& line : l) EXPECT_LE(line.size(), 79u) << line;
}

TEST(LeagueBulletin, namesFromOtherBbsesReachNoScreenAsControls) {
  // 0x9B is the one-byte control sequence introducer of 8-bit terminals, 0x9D the OSC.
  const std::string evil = "\x1b[2J\x1b]0;owned\x07\x9b" "2J\x9d\x80" + std::string(60, 'E');
  // The same text goes into the BBS name, the player name and the all-time high name, so each
  // place where a bulletin prints a foreign name is tried. Its 60 letters also test the cut to 79
  // columns.
  league::Packet p = standing(kB, evil, 1, {{5, evil}});
  p.high.name = evil;
  const auto texts = league::leagueBulletins(input({p}));
  for (const std::string& line : lines(texts.plain)) {
    EXPECT_LE(line.size(), 79u) << line;
    for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32) << line;
  }
  for (const std::string* text : {&texts.plain, &texts.ansi})
    for (char c : *text) {
      // Plain char may be signed, and 0x9B would then compare as a negative number and slip past
      // the range check.
      const auto code = static_cast<unsigned char>(c);
      EXPECT_FALSE(code >= 0x80 && code <= 0x9F) << "C1 byte " << int(code);
    }
  // Shown as the nearest letter to the PC's glyph, not dropped: cent, yen, C with a cedilla.
  EXPECT_NE(texts.plain.find("owned" "c2JYC"), std::string::npos) << texts.plain;
  // The ANSI bulletin's only escapes are its colours.
  std::string ansi = texts.ansi;
  // Works on a copy: with the seven colour sequences erased, an ESC byte that is still there came
  // from a name and fails the check for bytes under 32.
  for (const char* colour : {"\x1b[1;37;40m", "\x1b[1;32;40m", "\x1b[1;33;40m", "\x1b[0;37;40m",
                             "\x1b[1;31;40m", "\x1b[1;36;40m", "\x1b[0m"})
    for (size_t at; (at = ansi.find(colour)) != std::string::npos;) ansi.erase(at, strlen(colour));
  for (char c : ansi)
    if (c != '\r' && c != '\n') {
      EXPECT_GE(static_cast<unsigned char>(c), 32);
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct NameCase {
  const char* name;
  const char* file;
  bool packet;
};

class LeaguePacketName : public ::testing::TestWithParam<NameCase> {};

// Case does not matter, and a number may follow the extension directly, as in .lgp.1. The number
// in .lgp.tmp.123 does not help, as .tmp stands between.
TEST_P(LeaguePacketName, isTakenOnlyInBinkdsForms) {
  EXPECT_EQ(league::isPacketName(GetParam().file), GetParam().packet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaguePacketName,
    ::testing::Values(NameCase{"plain", "league-21-1-200-00000003.lgp", true},
                      NameCase{"upperCase", "LEAGUE-21-1-200-00000003.LGP", true},
                      NameCase{"renamedByBinkd", "league-21-1-200-00000003.lgp.1", true},
                      NameCase{"partialTransfer", "league-21-1-200-00000003.lgp.dt", false},
                      NameCase{"netmail", "0000fff1.pkt", false},
                      NameCase{"ourTemporary", "league-21-1-200-00000003.lgp.tmp.123", false},
                      NameCase{"bareExtension", ".lgp", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class LeagueTables : public testing_support::ScratchDirTest {
 protected:
  platform::SystemFileSystem files;
};

// With January 2027 as the table month, the month before lies in another year, so December 2026
// must still count as last. January 2028 shares only the month number and belongs nowhere.
TEST_F(LeagueTables, aPacketGoesToTheTableOfItsOwnMonth) {
  const league::Month table{2027, 1};
  EXPECT_EQ(league::placeOf(files, {2027, 1}, table), league::Place::kCurrent);
  EXPECT_EQ(league::placeOf(files, {2026, 12}, table), league::Place::kLast);
  EXPECT_EQ(league::placeOf(files, {2027, 2}, table), league::Place::kLater);
  EXPECT_EQ(league::placeOf(files, {2026, 11}, table), league::Place::kOther);
  EXPECT_EQ(league::placeOf(files, {2028, 1}, table), league::Place::kOther);

  league::Packet late = withEpoch(standing(kB, "B", 4, {{9, "Late"}}));
  // Storing into the last table also writes its month file, which placeOf goes by afterwards.
  ASSERT_TRUE(league::storeByMonth(files, late, table, signedBy(late, kKeyB)));
  EXPECT_EQ(contents("league/last/month"), "2026-12\n");
  EXPECT_EQ(league::readTable(files, "league/last"), std::vector<league::Packet>{late});
  EXPECT_TRUE(league::readTable(files, "league/current").empty());

  // A last table of an older month, after a month without any run, takes nothing else.
  put("league/last/month", "2026-10\n");
  // The same question gave kLast above. Only the month file has changed since, so the answer
  // depends on what is on disk as well as on the two months.
  EXPECT_EQ(league::placeOf(files, {2026, 12}, table), league::Place::kOther);
}

// A member with a box of its own is taken from that box only: not from another member's box,
// not from the common inbound, where anyone with the common password could put it.
TEST_F(LeagueTables, aMemberWithABoxIsTakenFromItsOwnBoxOnly) {
  // B has a box and C has none, so C's files would be looked for in the common inbound.
  league::Config config;
  config.address = kA;
  config.name = "A";
  config.inbound = config.unsecureInbound = "in";
  config.members = {{kB, "B", "box-b", kKeyB.publicKey}, {kC, "C", "", kKeyC.publicKey}};
  put("in/.keep", "");
  // All three packets are signed with their sender's own key, so only the folder they lie in can
  // make the difference.
  put("box-b/league-21-1-200-00000001.lgp",
      signedBy(withEpoch(standing(kB, "B", 1, {{5, "Bea"}})), kKeyB));
  put("box-b/league-21-1-300-00000001.lgp",
      signedBy(withEpoch(standing(kC, "C", 1, {{7, "Cy"}})), kKeyC));
  put("in/league-21-1-200-00000002.lgp",
      signedBy(withEpoch(standing(kB, "B", 2, {{6, "Bob"}})), kKeyB));
  testing_support::FakeClock clock;
  const league::Log log(files, config, clock);

  // The packet refused from the common inbound has sequence 2, higher than the one imported. The
  // table must still hold sequence 1, which shows that a refused packet does not replace a
  // standing.
  const league::ImportCounts counts = league::importPackets(files, config, {2026, 12}, log);
  EXPECT_EQ(counts.imported, 1);
  EXPECT_EQ(counts.refused, 2);
  EXPECT_EQ(league::readTable(files, "league/current"),
            std::vector<league::Packet>{withEpoch(standing(kB, "B", 1, {{5, "Bea"}}))});
  const std::string logged = contents(config.log);
  EXPECT_NE(logged.find("league-21-1-300-00000001.lgp: it says it is from 21:1/300 but came in "
                        "the box of 21:1/200"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("league-21-1-200-00000002.lgp: it says it is from 21:1/200, whose files "
                        "come in its own box box-b"),
            std::string::npos)
      << logged;
}

}  // namespace
