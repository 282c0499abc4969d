// The import's judgement of packets that are well formed: whose key signed them, which epoch
// and sequence they carry, and what the bulletin then shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "league/inbound.h"
#include "league/packet.h"
#include "league/signing.h"
#include "league/state.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace {

// The importing BBS itself; the other two are its members, whose packets the tests drop into its
// inbound.
const league::Address kHere{21, 4, 10, 0};
const league::Address kSecond{21, 4, 20, 0};
const league::Address kThird{21, 4, 30, 0};

// Fills all 32 seed bytes with one value, so a seed gives the same key pair on every run and two
// seeds give two members.
league::KeyPair keyOf(unsigned char seed) {
  std::array<unsigned char, 32> bytes{};
  bytes.fill(seed);
  return league::keyPairFromSeed(bytes);
}

// An epoch is 14 digits of date and time, a dash and 16 hex digits, 31 characters in all. The
// old-format test below counts on that length.
constexpr const char* kFirstEpoch = "20261201000000-00000000000000aa";
// Later than kFirstEpoch by its date part, 20261215 against 20261201, which is what lets it
// replace that epoch.
constexpr const char* kLaterEpoch = "20261215093000-00000000000000bb";

// Each test signs packets into the inbound with arrive(), runs import() and then looks at the
// counts, the log, the bulletin or the seen file. What one import leaves in the scratch directory
// is there for the next, so the order of the calls within a test matters.
class LeagueImport : public testing_support::ScratchDirTest {
 protected:
  // The members' key pairs are data members, so they are built before this body runs. The config
  // gets their public halves only; the secret ones stay with the test, which plays the senders.
  LeagueImport() {
    config.address = kHere;
    config.name = "First BBS";
    config.inbound = "in";
    config.unsecureInbound = "unsecure";
    // The empty third field is the box: neither member has one, so packets of both arrive in the
    // same folder and cannot be told apart by where they lie.
    config.members = {{kSecond, "Second BBS", "", second.publicKey},
                      {kThird, "Third BBS", "", third.publicKey}};
    // The same month that import() passes and standing() writes, so no packet here is judged by
    // its month.
    clock.time = {2026, 12, 20, 10, 0, 0, 0};
  }
  // A file put into each inbound makes both folders exist before the first import. The .keep files
  // are not counted as refused, or the counts below would be higher.
  void SetUp() override {
    ScratchDirTest::SetUp();
    put("in/.keep", "");
    put("unsecure/.keep", "");
  }

  // A valid packet in which only sender, sequence, epoch and entries vary. Any sender but kThird
  // is given the second member's name, so a third member would need its own case here.
  static league::Packet standing(league::Address from, uint64_t sequence, const char* epoch,
                                 std::vector<league::Entry> entries) {
    league::Packet p;
    p.from = from;
    p.bbsName = from == kThird ? "Third BBS" : "Second BBS";
    p.epoch = epoch;
    p.sequence = sequence;
    p.month = {2026, 12};
    p.written = "2026-12-20 09:00:00";
    p.high = {10, "Old Timer"};
    p.entries = std::move(entries);
    return p;
  }

  // File name, sender and signing key are independent, which lets a test sign a packet with a key
  // that is not its sender's.
  void arrive(const std::string& name, const league::Packet& p, const league::KeyPair& key) {
    put("in/" + name, league::signedPacketText(p, key.secretKey));
  }

  // Rewrites the bulletin after every import, even one that took nothing, so row() shows the
  // standings as they are after that call. The counts cover this one run and do not add up over
  // several.
  league::ImportCounts import() {
    const league::Log log(files, config, clock);
    const league::ImportCounts counts = league::importPackets(files, config, {2026, 12}, log);
    league::writeBulletins(files, config, clock, {2026, 12}, log);
    return counts;
  }

  // Line `n` (from 1) of the plain bulletin's top ten.
  std::string row(int n) {
    // Skips 3 + n line ends, so row(1) is the fifth line of the bulletin, after four lines of
    // heading. The bulletin must have that many lines, each ended by CRLF.
    const std::string text = contents("league.blt");
    size_t at = 0;
    for (int line = 0; line < 3 + n; ++line) at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
  }

  std::string logged() { return contents("league.log"); }

  platform::SystemFileSystem files;
  testing_support::FakeClock clock;
  // Each seed repeats the node number of its member, 20 and 30.
  const league::KeyPair second = keyOf(20);
  const league::KeyPair third = keyOf(30);
  league::Config config;
};

// One member writes a packet in another's name, numbered far ahead: without boxes it lands in
// the same inbound as the genuine one, and only the signature tells them apart.
TEST_F(LeagueImport, aMemberForgingAnothersStandingIsRefusedAndTheGenuineOneTaken) {
  // The packet names kThird as its sender but is signed with the second member's key.
  arrive("league-21-4-30-00001000.lgp", standing(kThird, 1000, kFirstEpoch, {{99999, "Forger"}}),
         second);
  EXPECT_EQ(import().refused, 1);
  EXPECT_NE(logged().find("refused in/league-21-4-30-00001000.lgp: its signature does not verify "
                          "with the public key league.cfg gives for 21:4/30: another BBS wrote "
                          "it, or it was changed on the way; moved to "
                          "league/refused/league-21-4-30-00001000.lgp"),
            std::string::npos)
      << logged();
  EXPECT_EQ(contents("league.blt").find("Forger"), std::string::npos);

  // Sequence 2 is far below the forged 1000. It is taken only because a refused packet leaves no
  // trace in the record of what was seen; otherwise it would count as a duplicate here.
  arrive("league-21-4-30-00000002.lgp", standing(kThird, 2, kFirstEpoch, {{764, "Tess Third"}}),
         third);
  const league::ImportCounts counts = import();
  EXPECT_EQ(counts.imported, 1);
  EXPECT_EQ(counts.duplicates, 0);
  EXPECT_EQ(row(1), "   1. Tess Third                      Third BBS                      764");
}

TEST_F(LeagueImport, anUnsignedPacketOfTheOldFormatIsRefusedWithWhatToDo) {
  // Starts from the current unsigned text and turns it into version 1 by hand, since the writer
  // makes version 2.
  std::string old = league::packetText(standing(kThird, 3, kFirstEpoch, {{5, "Old"}}));
  old.replace(old.find("PACKET 2"), 8, "PACKET 1");
  // "epoch " is 6 characters, the epoch 31 and the line end 1: 38 removes the whole line.
  old.erase(old.find("epoch "), 38);
  // Cuts from the first "end " on, so no name in the packet may contain that text.
  old.erase(old.find("end "));
  char seal[16];
  // The seal is computed after the edits. With the old one the packet would be refused for its
  // check sum and never reach the check of its version.
  std::snprintf(seal, sizeof seal, "%08x", league::crc32(old));
  put("in/league-21-4-30-00000003.lgp", old + "end " + seal + "\n");
  EXPECT_EQ(import().refused, 1);
  EXPECT_NE(logged().find("refused in/league-21-4-30-00000003.lgp: it is of the old unsigned "
                          "packet format (version 1), which is no longer taken: 21:4/30 must "
                          "upgrade Sprizzle"),
            std::string::npos)
      << logged();
}

// A member whose league state was lost starts at sequence 1 in a new epoch: taken, and logged;
// the old epoch's packets after that are refused, the new one's replays dropped.
TEST_F(LeagueImport, aNewEpochRestartsTheNumberingAndAnOldOneIsRefusedAfterIt) {
  arrive("league-21-4-30-00000007.lgp", standing(kThird, 7, kFirstEpoch, {{50, "Before"}}), third);
  ASSERT_EQ(import().imported, 1);
  // Sequence 1 is lower than the 7 already taken, so within one epoch it would be a duplicate; the
  // later epoch is what makes it new.
  arrive("league-21-4-30-00000001.lgp", standing(kThird, 1, kLaterEpoch, {{60, "After"}}), third);
  ASSERT_EQ(import().imported, 1);
  EXPECT_NE(logged().find("new epoch 20261215093000-00000000000000bb of 21:4/30 in "
                          "in/league-21-4-30-00000001.lgp (the last taken was "
                          "20261201000000-00000000000000aa, sequence 7): its league state was "
                          "made anew, and its numbering starts again"),
            std::string::npos)
      << logged();
  EXPECT_EQ(row(1), "   1. After                           Third BBS                       60");

  // Sequence 8 would be the next number in the old epoch, and its score of 70 would lead the
  // table. That After still stands first below shows that it was kept out.
  arrive("league-21-4-30-00000008.lgp", standing(kThird, 8, kFirstEpoch, {{70, "Stale"}}), third);
  // The same packet again under another file name: replays are known by epoch and sequence, not by
  // the name of the file.
  arrive("league-21-4-30-00000001.lgp.1", standing(kThird, 1, kLaterEpoch, {{60, "After"}}),
         third);
  const league::ImportCounts counts = import();
  EXPECT_EQ(counts.refused, 1);
  EXPECT_EQ(counts.duplicates, 1);
  EXPECT_NE(logged().find("refused in/league-21-4-30-00000008.lgp: its epoch "
                          "20261201000000-00000000000000aa is not later than "
                          "20261215093000-00000000000000bb, the epoch of 21:4/30 already taken"),
            std::string::npos)
      << logged();
  EXPECT_EQ(row(1), "   1. After                           Third BBS                       60");
  // Neither the refused packet nor the replay has moved the record.
  EXPECT_EQ(league::readSeen(files).at(kThird), (league::Seen{kLaterEpoch, 1}));
}

// The seen file written before epochs had a sequence only; the first signed packet is taken
// whatever its number, since no signed packet of that member can be a replay yet.
TEST_F(LeagueImport, aSeenFileOfBeforeEpochsStillLoads) {
  // One line of each form, the old with a sequence alone and the new with an epoch before it, so
  // both must load from the same file.
  put("league/seen", "21:4/30 12\n21:4/20 " + std::string(kFirstEpoch) + " 3\n");
  // The missing epoch is read as an empty one, which any real epoch may follow: sequence 1 is
  // taken below although 12 was recorded.
  EXPECT_EQ(league::readSeen(files).at(kThird), (league::Seen{"", 12}));
  EXPECT_EQ(league::readSeen(files).at(kSecond), (league::Seen{kFirstEpoch, 3}));
  arrive("league-21-4-30-00000001.lgp", standing(kThird, 1, kFirstEpoch, {{5, "Upgraded"}}), third);
  EXPECT_EQ(import().imported, 1);
}

TEST_F(LeagueImport, theBulletinNamesAMemberAsLeagueCfgDoesWhateverItsPacketSays) {
  league::Packet p = standing(kThird, 1, kFirstEpoch, {{5, "Tess"}});
  // Changed before arrive() signs it, so the signature is good and the name is the only thing at
  // odds with the config.
  p.bbsName = "Harbour Lights BBS";
  arrive("league-21-4-30-00000001.lgp", p, third);
  ASSERT_EQ(import().imported, 1);
  EXPECT_EQ(row(1), "   1. Tess                            Third BBS                        5");
  EXPECT_EQ(contents("league.blt").find("Harbour"), std::string::npos);
}

// A damaged copy says so once: "damaged: its check sum is wrong", not "damaged: damaged".
TEST_F(LeagueImport, aDamagedCopyIsRefusedWithItsReasonOnce) {
  std::string text =
      league::signedPacketText(standing(kThird, 4, kFirstEpoch, {{5, "Tess"}}), third.secretKey);
  // Changes one letter after sealing and signing, making "Jess". Both the check sum and the
  // signature are now wrong, and the check sum is the one reported.
  text[text.find("Tess")] = 'J';
  put("in/league-21-4-30-00000004.lgp", text);
  EXPECT_EQ(import().refused, 1);
  EXPECT_NE(logged().find("refused in/league-21-4-30-00000004.lgp: damaged: its check sum is "
                          "wrong; moved to league/refused/league-21-4-30-00000004.lgp"),
            std::string::npos)
      << logged();
  // The refused copy is kept byte for byte.
  EXPECT_EQ(contents("league/refused/league-21-4-30-00000004.lgp"), text);
}

// Larger than any packet: deleted with a log line, not kept, from either inbound.
TEST_F(LeagueImport, aFileTooLargeForAPacketIsDeletedNotKept) {
  // One byte over the limit, 4097 against 4096, so the test sits right at the edge.
  put("in/league-21-4-30-00000005.lgp", std::string(league::kMaxPacketBytes + 1, 'x'));
  put("unsecure/league-21-4-20-00000005.lgp", std::string(100000, '\0'));
  // Deleted files count as refused too, and both inbounds are read in one run.
  EXPECT_EQ(import().refused, 2);
  EXPECT_FALSE(files.fileExists("in/league-21-4-30-00000005.lgp"));
  EXPECT_FALSE(files.fileExists("unsecure/league-21-4-20-00000005.lgp"));
  // The folder of refused packets is not even created, as nothing was moved there.
  EXPECT_FALSE(files.directoryExists("league/refused"));
  EXPECT_NE(logged().find("deleted in/league-21-4-30-00000005.lgp: larger than a league packet "
                          "can be (4096 bytes), so not kept"),
            std::string::npos)
      << logged();
  EXPECT_NE(logged().find("deleted unsecure/league-21-4-20-00000005.lgp: larger than a league "
                          "packet can be (4096 bytes), so not kept; it came in a session "
                          "without a password"),
            std::string::npos)
      << logged();
}

}  // namespace
