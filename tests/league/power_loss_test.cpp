// The power lost at every file-system call of a league export and of an import that begins a
// new month (see support/power_loss_loop.h), and the next run on the directory as each loss
// left it: no sequence number spent twice, every queued copy named once in binkd's .flo and
// there on the disk, every packet imported once and none lost, last month's table kept whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "league/config.h"
#include "platform/host.h"
#include "league/inbound.h"
#include "league/keys.h"
#include "league/outbound.h"
#include "league/signing.h"
#include "league/state.h"
#include "support/case_names.h"
#include "support/power_loss_loop.h"

namespace {

using testing_support::Files;
using testing_support::TestKit;
using testing_support::WritePath;

const league::Address kOwn{21, 1, 100, 0};
const league::Address kSeaBreeze{21, 1, 200, 0};
const league::Address kDuneTop{21, 1, 300, 0};

league::KeyPair keyOf(unsigned char seed) {
  std::array<unsigned char, 32> bytes{};
  bytes.fill(seed);
  return league::keyPairFromSeed(bytes);
}
const league::KeyPair kOwnKey = keyOf(1);
const league::KeyPair kSeaBreezeKey = keyOf(2);
const league::KeyPair kDuneTopKey = keyOf(3);
constexpr const char* kEpoch = "19940601000000-0123456789abcdef";

const std::string kLeagueCfg = "address 21:1/100\n"
                               "name Harbour Lights\n"
                               "outbound outb\n"
                               "inbound inb\n"
                               "member 21:1/200 " +
                               league::publicKeyText(kSeaBreezeKey.publicKey) +
                               " Sea Breeze\n"
                               "member 21:1/300 " +
                               league::publicKeyText(kDuneTopKey.publicKey) +
                               " Dune Top\n"
                               "copy-plain bbs/league.txt\n";

// The laid-down files have the scratch directory's mode; that the key is its owner's alone is
// not what these tests are about.
class KeyModeIgnored : public platform::SystemHost {
 public:
  bool openToOthers(const std::string&) const override { return false; }
};

// The fake clock's month, and the one before.
const league::Month kJuly{1994, 7};
const league::Month kJune{1994, 6};

std::string packet(const league::Address& from, uint64_t sequence, league::Month month,
                   const std::string& player) {
  league::Packet p;
  p.from = from;
  p.bbsName = "BBS " + league::addressText(from);
  p.epoch = kEpoch;
  p.sequence = sequence;
  p.month = month;
  p.written = "1994-07-01 10:00:00";
  p.high = {900, "Old Timer"};
  p.entries = {{static_cast<int32_t>(100 + sequence), player}};
  const league::KeyPair& key =
      from == kOwn ? kOwnKey : (from == kSeaBreeze ? kSeaBreezeKey : kDuneTopKey);
  return league::signedPacketText(p, key.secretKey);
}

Files doorDirectory() {
  // The epoch is there before: a new one is random, and every file made after it would differ
  // from the reference run's.
  return {{"league.cfg", kLeagueCfg},
          {"league.key", league::secretKeyFileText(kOwnKey.secretKey)},
          {"league/epoch", std::string(kEpoch) + "\n"},
          {"maint.dat", "\"07-04-1994\"\r\n7\r\n"},
          {"spzhigh.dat", "\"ANN\"\r\n1234.5\r\n\"07-02-1994\"\r\n"},
          {"sprzl33.bul", "SPRZL33.BLT\r\n1234,Ann\r\n50,Dan\r\n"},
          {"bbs/keep", ""}};  // the BBS's bulletin folder
}

// June's tables as the last run of June left them, and July's first packets in the inbound:
// one of each member, one of Sea Breeze already imported, one of August that must wait.
Files newMonthWithPackets() {
  Files files = doorDirectory();
  files["league/month"] = "1994-06\n";
  files["league/current/21-1-200.lgp"] = packet(kSeaBreeze, 3, kJune, "June Sea");
  files["league/current/21-1-100.lgp"] = packet(kOwn, 7, kJune, "June Own");
  files["league/last/21-1-300.lgp"] = packet(kDuneTop, 1, {1994, 5}, "May Dune");
  files["league/last/month"] = "1994-05\n";
  files["league/seen"] =
      "21:1/200 " + std::string(kEpoch) + " 3\n21:1/300 " + std::string(kEpoch) + " 1\n";
  files["league/sequence"] = "7\n";
  files["inb/b.lgp"] = packet(kSeaBreeze, 4, kJuly, "July Sea");
  files["inb/c.lgp"] = packet(kDuneTop, 2, kJuly, "July Dune");
  files["inb/later.lgp"] = packet(kDuneTop, 3, {1994, 8}, "August Dune");
  files["inb/old.lgp"] = packet(kSeaBreeze, 2, kJune, "Old Sea");
  return files;
}

// One run of sprizzle-league: its steps in the tool's own order.
void leagueRun(TestKit& kit, bool exporting) {
  KeyModeIgnored host;
  const league::Config config = league::readConfig(kit.files);
  const league::Log log(kit.files, config, kit.clock);
  {
    const platform::DirectoryLock leagueLock = kit.files.lockDirectory(league::kStateDir, -1);
    for (const char* folder : {league::kStateDir, league::kCurrentDir, league::kLastDir})
      kit.files.removeStaleTemporaries(folder);
    const league::Month table = league::openTable(kit.files, kit.clock, log);
    if (exporting) {
      const league::SecretKey secret = league::readSecretKey(kit.files, host, config.secretKey);
      const std::string epoch = league::ownEpoch(kit.files, kit.clock, log);
      league::Packet standing;
      {
        const platform::DirectoryLock doorLock = kit.files.lockDirectory(".", -1);
        standing = league::ownStanding(kit.files, config, kit.clock, 0);
      }
      league::exportStanding(kit.files, config, table, log, standing, epoch, secret);
    } else {
      const league::ImportCounts counts = league::importPackets(kit.files, config, table, log);
      log.line("import: " + std::to_string(counts.imported) + " imported");
    }
    league::writeBulletins(kit.files, config, kit.clock, table, log);
  }
  league::attachWaiting(kit.files, host, config, log);
}

struct LeagueCase {
  WritePath path;
  bool exporting;
};

void PrintTo(const LeagueCase& c, std::ostream* out) { *out << c.path.name; }

const LeagueCase kCases[] = {
    {{"FirstExport", doorDirectory(), [](TestKit& kit) { leagueRun(kit, true); }}, true},
    {{"ImportInANewMonth", newMonthWithPackets(), [](TestKit& kit) { leagueRun(kit, false); }},
     false},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

class LeaguePowerLoss : public testing_support::PowerLossLoop,
                        public ::testing::WithParamInterface<LeagueCase> {
 protected:
  LeaguePowerLoss() {
    logs_.insert("league.log");
    flagExtensions_.insert(".bsy");
  }

  std::string read(const std::string& name) const { return exists(name) ? contents(name) : ""; }

  // A busy flag the cut run held stays behind, as a kill leaves it. Its pid is this test
  // process's, which runs on, so the next run would take it for live; a real cut run's process
  // is gone, and its flag cleared at once (the end-to-end tests show that). Cleared here, so
  // that the next run does not wait out its thirty tries.
  void clearStaleBusyFlags() {
    for (const league::Address& member : {kSeaBreeze, kDuneTop}) {
      const std::string busy = league::floFiles(config(), member).busy;
      if (exists(busy)) {
        std::filesystem::remove(busy);
        ++staleFlags_;
      }
    }
  }
  league::Config config() const { return league::parseConfig(kLeagueCfg); }

  void expectNextRunWorks(bool exporting) {
    clearStaleBusyFlags();
    const uint64_t sequenceBefore =
        exists("league/sequence") ? std::stoull(read("league/sequence")) : 0;
    TestKit kit;
    try {
      leagueRun(kit, exporting);
    } catch (const std::exception& e) {
      FAIL() << "the next run failed: " << e.what();
    }
    if (exporting) {
      EXPECT_EQ(read("league/sequence"), std::to_string(sequenceBefore + 1) + "\n")
          << "a sequence number spent other than once";
      expectEveryCopyQueuedOnce();
    } else {
      expectEveryPacketImportedOnce();
    }
  }

  // binkd sends what the .flo names: each copy waiting named once, and nothing named missing.
  void expectEveryCopyQueuedOnce() {
    for (const league::Address& member : {kSeaBreeze, kDuneTop}) {
      const std::string name = league::standingFileName(member);
      const std::string waiting = "league/out/" + name.substr(0, name.size() - 4);
      const std::vector<std::string> lines = linesOf(read(league::floFiles(config(), member).flo));
      ASSERT_TRUE(std::filesystem::is_directory(waiting)) << waiting;
      for (const auto& entry : std::filesystem::directory_iterator(waiting)) {
        if (entry.path().extension() != ".lgp") continue;
        const std::string line = "^" + std::filesystem::absolute(entry.path()).string();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
      }
      for (const std::string& line : lines) {
        EXPECT_TRUE(std::filesystem::exists(line.substr(1))) << "queued but gone: " << line;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
      }
    }
  }

  void expectEveryPacketImportedOnce() {
    EXPECT_EQ(read("league/seen"), "21:1/200 " + std::string(kEpoch) + " 4\n21:1/300 " +
                                       std::string(kEpoch) + " 2\n");
    EXPECT_EQ(read("league/month"), "1994-07\n");
    EXPECT_EQ(read("league/last/month"), "1994-06\n");
    TestKit kit;
    std::vector<std::string> current;
    for (const league::Packet& p : league::readTable(kit.files, league::kCurrentDir))
      current.push_back(league::addressText(p.from) + " " + std::to_string(p.sequence) + " " +
                        league::monthText(p.month));
    EXPECT_EQ(current, (std::vector<std::string>{"21:1/200 4 1994-07", "21:1/300 2 1994-07"}));
    std::vector<std::string> last;
    for (const league::Packet& p : league::readTable(kit.files, league::kLastDir))
      last.push_back(league::addressText(p.from) + " " + std::to_string(p.sequence) + " " +
                     league::monthText(p.month));
    EXPECT_EQ(last, (std::vector<std::string>{"21:1/100 7 1994-06", "21:1/200 3 1994-06"}));
    EXPECT_EQ(read("league/held/later.lgp"), packet(kDuneTop, 3, {1994, 8}, "August Dune"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("inb"))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "packets left in the inbound";
  }

  int staleFlags_ = 0;
};

TEST_P(LeaguePowerLoss, leavesEveryFileWholeAndTheNextRunCountsEachPacketOnce) {
  const LeagueCase& c = GetParam();
  const int points = cutAtEveryCall(c.path, [&] { expectNextRunWorks(c.exporting); });
  if (!HasFailure())
    std::cout << "[ power loss ] League" << c.path.name << ": " << points
              << " crash points, each taken two ways, the next run right after every one; "
              << staleFlags_ << " of the disks left a busy flag behind\n";
  RecordProperty("crash_points", points);
}

INSTANTIATE_TEST_SUITE_P(LeagueWritePaths, LeaguePowerLoss, ::testing::ValuesIn(kCases),
                         testing_support::namedBy([](const LeagueCase& c) { return c.path.name; }));

}  // namespace
