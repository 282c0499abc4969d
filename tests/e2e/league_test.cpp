// The league between BBSes through real binkd daemons: three BBSes set up as docs/LEAGUE.md
// says, callers playing the built door on each, sprizzle-league exporting and importing, and
// binkd carrying the packets between them on loopback ports.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/league_net.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using league::Bbs;
using league::packetsIn;
using league::readFile;

constexpr const char* kDecember = "@2026-12-05 10:00:00";
constexpr const char* kJanuary = "@2027-01-03 10:00:00";

// Generous: binkd looks into its outbound every 10 seconds and a failed call waits for the next.
constexpr auto kDeliveryTimeout = 150s;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The bulletin without its second line, the moment it was written, which differs by BBS.
std::vector<std::string> withoutDateLine(const std::string& bulletin) {
  std::vector<std::string> lines = linesOf(bulletin);
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return lines;
}

// The league top ten's line of a player: rank, name, and the BBS, in that order.
bool showsPlayer(const std::string& bulletin, const std::string& player, const std::string& bbs) {
  for (const std::string& line : linesOf(bulletin)) {
    const size_t name = line.find(" " + player + " ");
    if (name != std::string::npos && line.find(bbs, name) != std::string::npos &&
        line.find(". ") < name + 1)
      return true;
  }
  return false;
}

class League : public ::testing::Test {
 protected:
  League() {
    char name[] = "/tmp/sprizzle-league-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = name;
    a = std::make_unique<Bbs>(root_, 'a', "21:1/100", "Harbour Lights BBS");
    b = std::make_unique<Bbs>(root_, 'b', "21:1/200", "Sea Breeze BBS");
    c = std::make_unique<Bbs>(root_, 'c', "21:1/300", "Dune Top BBS");
    for (Bbs* bbs : all()) {
      bbs->setPort(league::freeLoopbackPort());
      hosts_.emplace_back("bbs-" + std::string(1, bbs->letter()) + ".example", bbs->port());
      // Each BBS makes its key pair, and the others list its public key where the guide has
      // the example's.
      keys_.emplace_back(league::guideExampleKey(bbs->name()), league::makeKey(bbs->door().path()));
    }
    configureAll(true);
  }
  void configureAll(bool boxes) {
    for (Bbs* bbs : all()) bbs->configure(hosts_, keys_, boxes);
  }
  ~League() override {
    // The daemons first, whatever the test did.
    a.reset();
    b.reset();
    c.reset();
    std::filesystem::remove_all(root_);
  }

  std::vector<Bbs*> all() { return {a.get(), b.get(), c.get()}; }

  void startAll() {
    for (Bbs* bbs : all()) bbs->startBinkd();
  }

  // One caller's visit: Q at once, which keeps the starting cash (a score of 1, enough for the
  // top ten; a day of business could lose it to rain), and no to the top-ten question.
  static void play(const Bbs& bbs, const std::string& player, const char* faketime) {
    bbs.door().writeDoorSys(DoorSys::typical().set(10, player));
    DoorRun run(bbs.door().path(), clockAt(faketime));
    Seat caller = run.callerSeat();
    ASSERT_TRUE(visit::playAndQuit(caller));
    ASSERT_TRUE(visit::farewell(caller));
    ASSERT_TRUE(run.expectExit(0));
  }

  static void runLeague(const Bbs& bbs, const char* command, const char* faketime) {
    const league::LeagueResult result = bbs.league(command, faketime);
    ASSERT_EQ(result.status, 0) << bbs.name() << " " << command << ": " << result.errors;
  }

  // binkd has put `count` packets into the folder, or the deadline passed.
  static ::testing::AssertionResult waitForPackets(const std::string& folder, size_t count) {
    const Deadline deadline(kDeliveryTimeout);
    while (packetsIn(folder).size() < count) {
      if (deadline.expired())
        return ::testing::AssertionFailure()
               << folder << " holds " << packetsIn(folder).size() << " packets, not " << count;
      std::this_thread::sleep_for(200ms);
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult waitForEveryDelivery() {
    for (Bbs* bbs : all())
      if (auto r = waitForReceived(*bbs, 2); !r) return r;
    return ::testing::AssertionSuccess();
  }

  // The same bulletin on every BBS, but for the moment it was written; the plain one of A.
  ::testing::AssertionResult sameEverywhere(const char* bulletin) {
    const auto expected = withoutDateLine(a->door().read(bulletin));
    for (Bbs* bbs : {b.get(), c.get()})
      if (withoutDateLine(bbs->door().read(bulletin)) != expected)
        return ::testing::AssertionFailure()
               << bulletin << " of " << bbs->name() << ":\n"
               << bbs->door().read(bulletin) << "\ndiffers from Harbour Lights':\n"
               << a->door().read(bulletin);
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult waitForReceived(const Bbs& bbs, size_t count) {
    const Deadline deadline(kDeliveryTimeout);
    while (bbs.received().size() < count) {
      if (deadline.expired())
        return ::testing::AssertionFailure() << bbs.name() << " received "
                                             << bbs.received().size() << " packets, not " << count
                                             << "; its binkd log:\n"
                                             << bbs.binkdLog();
      std::this_thread::sleep_for(200ms);
    }
    return ::testing::AssertionSuccess();
  }

  std::string root_;
  std::unique_ptr<Bbs> a, b, c;
  std::vector<std::pair<std::string, int>> hosts_;
  std::vector<std::pair<std::string, std::string>> keys_;
};

TEST_F(League, threeBbsesShowOneTopTenAndTheNextMonthOnlyTheNewStandings) {
  for (Bbs* bbs : all()) bbs->door().writeGameFiles("12-05-2026", 12);
  startAll();
  const std::vector<std::pair<Bbs*, std::string>> december{{a.get(), "Ann Archer"},
                                                           {a.get(), "Al Anchor"},
                                                           {b.get(), "Bea Breeze"},
                                                           {c.get(), "Cy Dune"},
                                                           {c.get(), "Cal Sand"}};
  for (const auto& [bbs, player] : december) ASSERT_NO_FATAL_FAILURE(play(*bbs, player, kDecember));
  for (Bbs* bbs : all()) ASSERT_NO_FATAL_FAILURE(runLeague(*bbs, "export", kDecember));
  ASSERT_TRUE(waitForEveryDelivery());
  for (Bbs* bbs : all()) ASSERT_NO_FATAL_FAILURE(runLeague(*bbs, "import", kDecember));

  for (Bbs* bbs : all()) {
    const std::string bulletin = bbs->door().read("league.blt");
    EXPECT_NE(bulletin.find("Sprizzle League Standings for 2026-12"), std::string::npos);
    for (const auto& [home, player] : december)
      EXPECT_TRUE(showsPlayer(bulletin, player, home->name().substr(0, 10)))
          << player << " on " << bbs->name() << ":\n"
          << bulletin;
    EXPECT_TRUE(bbs->received().empty()) << bbs->name();
    EXPECT_EQ(readFile(bbs->bulletinCopy("league.txt")), bulletin);
    EXPECT_EQ(readFile(bbs->bulletinCopy("league.ans")), bbs->door().read("leagueG.blt"));
  }
  EXPECT_TRUE(sameEverywhere("league.blt"));
  EXPECT_TRUE(sameEverywhere("leagueG.blt"));

  // January, and Sea Breeze's binkd is down while everyone exports: its own packets wait in
  // its outbound, and the others' calls to it fail until it is back.
  b->stopBinkd();
  const std::vector<std::pair<Bbs*, std::string>> january{
      {a.get(), "Ada Newcomer"}, {b.get(), "Bob Newcomer"}, {c.get(), "Cora Newcomer"}};
  for (const auto& [bbs, player] : january) ASSERT_NO_FATAL_FAILURE(play(*bbs, player, kJanuary));
  for (Bbs* bbs : all()) ASSERT_NO_FATAL_FAILURE(runLeague(*bbs, "export", kJanuary));
  ASSERT_TRUE(waitForReceived(*a, 1));
  ASSERT_TRUE(waitForReceived(*c, 1));
  EXPECT_EQ(packetsIn(a->boxOf('c')), std::vector<std::string>{"league-21-1-300-00000002.lgp"});
  EXPECT_EQ(packetsIn(b->door().pathOf("league/out/21-1-100")),
            std::vector<std::string>{"league-21-1-200-00000002.lgp"});
  EXPECT_NE(readFile(b->ftn("outbound/00010064.flo")).find("league-21-1-200-00000002.lgp"),
            std::string::npos);
  b->startBinkd();
  ASSERT_TRUE(waitForEveryDelivery());
  for (Bbs* bbs : all()) ASSERT_NO_FATAL_FAILURE(runLeague(*bbs, "import", kJanuary));

  for (Bbs* bbs : all()) {
    const std::string bulletin = bbs->door().read("league.blt");
    EXPECT_NE(bulletin.find("Sprizzle League Standings for 2027-01"), std::string::npos);
    for (const auto& [home, player] : january)
      EXPECT_TRUE(showsPlayer(bulletin, player, home->name().substr(0, 10)))
          << player << " on " << bbs->name() << ":\n"
          << bulletin;
    for (const auto& [home, player] : december) {
      EXPECT_FALSE(showsPlayer(bulletin, player, home->name().substr(0, 10)))
          << player << " on " << bbs->name() << ":\n"
          << bulletin;
      EXPECT_TRUE(showsPlayer(bbs->door().read("leaguelm.blt"), player, home->name().substr(0, 10)))
          << player << " last month on " << bbs->name();
    }
    EXPECT_TRUE(packetsIn(bbs->door().pathOf("league/out/21-1-100")).empty());
  }
  EXPECT_TRUE(sameEverywhere("league.blt"));
  EXPECT_TRUE(sameEverywhere("leaguelm.blt"));
  for (Bbs* bbs : all()) {
    league::record("January's league.blt on " + bbs->name(), bbs->door().read("league.blt"));
    league::record("leaguelm.blt (December) on " + bbs->name(), bbs->door().read("leaguelm.blt"));
  }
}

// A door directory of a BBS that is not what it says it is: its top ten holds one entry, and
// league.cfg sends its packets through the given outbound.
class ImpostorDoor {
 public:
  ImpostorDoor(const std::string& address, const std::string& name, const std::string& player,
               const std::string& outbound, const std::string& seaBreezeKey) {
    dir.writeGameFiles("12-05-2026", 12);
    std::string list = "SPRZL33.BLT\r\n 999 ," + player + "\r\n";
    for (int i = 0; i < 9; ++i) list += " 0 ,NO NAME\r\n";
    dir.write("sprzl33.bul", list);
    dir.write("league.cfg", "address " + address + "\nname " + name + "\noutbound " + outbound +
                                "\ninbound " + dir.pathOf("in") +
                                "\nmember 21:1/200 " + seaBreezeKey + " Sea Breeze BBS\n");
    league::makeKey(dir.path());
  }
  DoorDir dir;
};

std::string logOf(const Bbs& bbs) { return bbs.door().read("league.log"); }

TEST_F(League, strangersAndDamagedAndRepeatedPacketsAreRefusedAndLoggedWhileTheRestImport) {
  for (Bbs* bbs : all()) bbs->door().writeGameFiles("12-05-2026", 12);
  startAll();
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kDecember));
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kDecember));

  // A BBS outside the league whose packet a member's binkd carries in a password session.
  ImpostorDoor outsider("21:1/999", "Outsider BBS", "Otto Outsider", a->ftn("outbound"),
                        keys_[1].second);
  ASSERT_EQ(league::runLeague(outsider.dir.path(), "export", kDecember).status, 0);

  // A system without a password that calls Sea Breeze with a packet made out as Harbour
  // Lights', numbered well above Harbour Lights' own.
  const std::string stranger = root_ + "/stranger";
  ImpostorDoor spoof("21:1/100", "Harbour Lights BBS", "Mallory Fake", stranger + "/outbound",
                     keys_[1].second);
  std::filesystem::create_directories(spoof.dir.pathOf("league"));
  league::writeFile(spoof.dir.pathOf("league/sequence"), "50\n");
  ASSERT_EQ(league::runLeague(spoof.dir.path(), "export", kDecember).status, 0);
  league::writeFile(stranger + "/binkd.conf",
                    league::strangerBinkdConf(
                        stranger, "21:9/999",
                        "node 21:1/200@league 127.0.0.1:" + std::to_string(b->port()) + " -"));
  league::Daemon call({league::binkdProgram(), "-p", stranger + "/binkd.conf"},
                      stranger + "/binkd.out");

  ASSERT_TRUE(waitForReceived(*b, 2));
  ASSERT_TRUE(waitForPackets(b->ftn("unsecure"), 1))
      << readFile(stranger + "/binkd.out") << readFile(stranger + "/binkd.log");
  ASSERT_TRUE(waitForReceived(*c, 1));
  // What a broken transfer or a broken disk leaves in the secure inbound.
  const std::string genuine = a->door().read("league/current/21-1-100.lgp");
  league::writeFile(b->ftn("inbound/league-21-1-300-00000009.lgp"),
                    genuine.substr(0, genuine.rfind("\nend ") + 8));
  league::writeFile(b->ftn("inbound/league-21-1-300-00000010.lgp"), "\x1f\x8b\x08\0garbage\xff");

  for (Bbs* bbs : {b.get(), c.get()}) ASSERT_NO_FATAL_FAILURE(runLeague(*bbs, "import", kDecember));
  const std::string bulletin = b->door().read("league.blt");
  EXPECT_TRUE(showsPlayer(bulletin, "Ann Archer", "Harbour Lights")) << bulletin;
  EXPECT_EQ(bulletin.find("Otto"), std::string::npos) << bulletin;
  EXPECT_EQ(bulletin.find("Mallory"), std::string::npos) << bulletin;
  EXPECT_EQ(withoutDateLine(bulletin), withoutDateLine(c->door().read("league.blt")));
  const std::string log = logOf(*b);
  for (const std::string& refusal :
       {"refused " + b->ftn("unsecure/league-21-1-100-00000051.lgp") +
            ": it came in a session without a password (the non-secure inbound)",
        "refused " + b->boxOf('a') + "/league-21-1-999-00000001.lgp" +
            ": it is from 21:1/999, which is not a member of this league",
        "refused " + b->ftn("inbound/league-21-1-300-00000009.lgp") +
            ": damaged: cut short (no end line)",
        "refused " + b->ftn("inbound/league-21-1-300-00000010.lgp") +
            ": damaged: not a league packet"})
    EXPECT_NE(log.find(refusal), std::string::npos) << refusal << "\nnot in:\n" << log;
  EXPECT_NE(log.find("import: 1 imported, 0 duplicates dropped, 4 refused, 0 held"),
            std::string::npos)
      << log;
  EXPECT_TRUE(b->received().empty());
  EXPECT_TRUE(packetsIn(b->ftn("unsecure")).empty());
  EXPECT_EQ(packetsIn(b->door().pathOf("league/refused")).size(), 4u);

  // The same packet once more, queued again on Harbour Lights and carried by binkd.
  league::writeFile(a->door().pathOf("league/out/21-1-200/league-21-1-100-00000001.lgp"), genuine);
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "import", kDecember));
  ASSERT_TRUE(waitForReceived(*b, 1)) << a->binkdLog();
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", kDecember));
  EXPECT_NE(logOf(*b).find("dropped " + b->boxOf('a') + "/league-21-1-100-00000001.lgp" +
                           ": sequence 1 of 21:1/100 is not newer than 1, already imported"),
            std::string::npos)
      << logOf(*b);
  EXPECT_EQ(withoutDateLine(b->door().read("league.blt")), withoutDateLine(bulletin));
  EXPECT_TRUE(b->received().empty());
  league::record("Sea Breeze's league.log after the faults", logOf(*b));
  league::record("Sea Breeze's league.blt after the faults", b->door().read("league.blt"));
}

TEST_F(League, aMemberWhoseClockIsADayBehindLandsInTheMonthItsPacketNames) {
  constexpr const char* kNewYear = "@2027-01-01 10:00:00";
  constexpr const char* kOldYear = "@2026-12-31 10:00:00";  // Sea Breeze's clock
  a->door().writeGameFiles("01-01-2027", 1);
  b->door().writeGameFiles("12-31-2026", 12);
  c->door().writeGameFiles("01-01-2027", 1);
  startAll();
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kNewYear));
  ASSERT_NO_FATAL_FAILURE(play(*b, "Bea Breeze", kOldYear));
  ASSERT_NO_FATAL_FAILURE(play(*c, "Cy Dune", kNewYear));
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kNewYear));
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "export", kOldYear));
  ASSERT_NO_FATAL_FAILURE(runLeague(*c, "export", kNewYear));
  ASSERT_TRUE(waitForEveryDelivery());
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "import", kNewYear));
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", kOldYear));
  ASSERT_NO_FATAL_FAILURE(runLeague(*c, "import", kNewYear));

  // Sea Breeze's December standing is in last month's table on the others, not in January's.
  for (Bbs* bbs : {a.get(), c.get()}) {
    const std::string january = bbs->door().read("league.blt");
    EXPECT_TRUE(showsPlayer(january, "Ann Archer", "Harbour")) << january;
    EXPECT_TRUE(showsPlayer(january, "Cy Dune", "Dune Top")) << january;
    EXPECT_FALSE(showsPlayer(january, "Bea Breeze", "Sea Breeze")) << january;
    const std::string december = bbs->door().read("leaguelm.blt");
    EXPECT_NE(december.find("Standings for 2026-12"), std::string::npos) << december;
    EXPECT_TRUE(showsPlayer(december, "Bea Breeze", "Sea Breeze")) << december;
  }
  // On Sea Breeze it is still December: the January packets wait for January.
  const std::string december = b->door().read("league.blt");
  EXPECT_NE(december.find("Standings for 2026-12"), std::string::npos) << december;
  EXPECT_TRUE(showsPlayer(december, "Bea Breeze", "Sea Breeze")) << december;
  EXPECT_FALSE(showsPlayer(december, "Ann Archer", "Harbour")) << december;
  EXPECT_EQ(packetsIn(b->door().pathOf("league/held")).size(), 2u);
  EXPECT_NE(logOf(*b).find("has not begun on this BBS's clock yet"), std::string::npos)
      << logOf(*b);
  league::record("Sea Breeze's league.log with its clock a day behind", logOf(*b));

  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", "@2027-01-01 10:05:00"));
  EXPECT_TRUE(packetsIn(b->door().pathOf("league/held")).empty());
  EXPECT_TRUE(sameEverywhere("league.blt"));
  EXPECT_TRUE(sameEverywhere("leaguelm.blt"));
  league::record("league.blt on Sea Breeze once its clock reached January",
                 b->door().read("league.blt"));
  league::record("leaguelm.blt on Sea Breeze once its clock reached January",
                 b->door().read("leaguelm.blt"));
}


// A forgery between members, with real binkd and no boxes: Sea Breeze writes a
// standing in Harbour Lights' name, numbered far ahead, and its own binkd carries it to Dune Top
// in a password session. Only the signature tells it from Harbour Lights' own.
TEST_F(League, aMemberForgingAnothersStandingWithoutBoxesIsRefusedAndTheGenuineOneTaken) {
  configureAll(false);
  for (Bbs* bbs : all()) bbs->door().writeGameFiles("12-05-2026", 12);
  startAll();
  // The forger's door: Harbour Lights' address and name, Sea Breeze's own key.
  ImpostorDoor forger("21:1/100", "Harbour Lights BBS", "Forger", root_ + "/forger-outbound",
                      keys_[1].second);
  std::filesystem::copy_file(b->door().pathOf("league.key"), forger.dir.pathOf("league.key"),
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(forger.dir.pathOf("league"));
  league::writeFile(forger.dir.pathOf("league/sequence"), "999\n");
  ASSERT_EQ(league::runLeague(forger.dir.path(), "export", kDecember).status, 0);
  const std::string forged = forger.dir.read("league/current/21-1-100.lgp");
  ASSERT_NE(forged.find("sequence 1000\n"), std::string::npos) << forged;
  // Queued on Sea Breeze for Dune Top; Sea Breeze's next run attaches it.
  std::filesystem::create_directories(b->door().pathOf("league/out/21-1-300"));
  league::writeFile(b->door().pathOf("league/out/21-1-300/league-21-1-100-00001000.lgp"), forged);
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", kDecember));
  ASSERT_TRUE(waitForPackets(c->ftn("inbound"), 1)) << b->binkdLog();
  ASSERT_NO_FATAL_FAILURE(runLeague(*c, "import", kDecember));
  EXPECT_NE(logOf(*c).find("refused " + c->ftn("inbound/league-21-1-100-00001000.lgp") +
                           ": its signature does not verify with the public key league.cfg "
                           "gives for 21:1/100: another BBS wrote it, or it was changed on the "
                           "way"),
            std::string::npos)
      << logOf(*c);
  EXPECT_EQ(c->door().read("league.blt").find("Forger"), std::string::npos);

  // Harbour Lights' own standing, numbered far below the forgery, is taken all the same.
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kDecember));
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kDecember));
  ASSERT_TRUE(waitForPackets(c->ftn("inbound"), 1)) << a->binkdLog();
  ASSERT_NO_FATAL_FAILURE(runLeague(*c, "import", kDecember));
  EXPECT_NE(logOf(*c).find("import: 1 imported, 0 duplicates dropped, 0 refused, 0 held"),
            std::string::npos)
      << logOf(*c);
  const std::vector<std::string> rows = linesOf(c->door().read("league.blt"));
  ASSERT_GT(rows.size(), 4u);
  EXPECT_NE(rows[4].find("1. Ann Archer"), std::string::npos) << rows[4];
  EXPECT_NE(rows[4].find("Harbour Lights"), std::string::npos) << rows[4];
  league::record("Dune Top's league.log after the forgery", logOf(*c));
}

// binkd killed with SIGKILL while it calls Sea Breeze: its call flag stays behind. Started again
// as the guide says, it calls at its next look and delivers, once.
TEST_F(League, binkdKilledInACallAndStartedAgainDeliversAtItsNextPollOnce) {
  for (Bbs* bbs : all()) bbs->door().writeGameFiles("12-05-2026", 12);
  a->startBinkd();
  // Sea Breeze's port answers and then says nothing, so Harbour Lights' call hangs.
  league::Daemon silent({"socat", "TCP-LISTEN:" + std::to_string(b->port()) +
                                      ",bind=127.0.0.1,reuseaddr,fork",
                         "EXEC:sleep 600"},
                        root_ + "/socat.out");
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kDecember));
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kDecember));
  const std::string callFlag = a->ftn("outbound/000100c8.csy");
  const Deadline called(kDeliveryTimeout);
  while (!std::filesystem::exists(callFlag) && !called.expired()) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(std::filesystem::exists(callFlag)) << a->binkdLog();
  a->crashBinkd();
  ASSERT_TRUE(std::filesystem::exists(callFlag)) << "the killed binkd left no flag to clear";
  const std::string before = a->binkdLog();

  silent.crash();
  b->startBinkd();
  a->startBinkd();
  ASSERT_TRUE(waitForPackets(b->boxOf('a'), 1));
  const std::string after = a->binkdLog().substr(before.size());
  EXPECT_EQ(after.find("busy"), std::string::npos) << after;
  EXPECT_NE(logOf(*a).find("removed the stale flag " + callFlag), std::string::npos) << logOf(*a);
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", kDecember));
  EXPECT_NE(logOf(*b).find("import: 1 imported, 0 duplicates dropped, 0 refused, 0 held"),
            std::string::npos)
      << logOf(*b);
  EXPECT_TRUE(showsPlayer(b->door().read("league.blt"), "Ann Archer", "Harbour Lights"));
  // Once: nothing more waits for Sea Breeze, and nothing more arrives.
  std::this_thread::sleep_for(15s);
  EXPECT_TRUE(packetsIn(a->door().pathOf("league/out/21-1-200")).empty());
  EXPECT_TRUE(b->received().empty()) << b->binkdLog();
}

// A busy flag whose process is gone holds nothing: the export attaches at once instead of
// waiting for it, and says what it removed.
TEST_F(League, anExportMeetingTheBusyFlagOfADeadProcessGoesAheadAtOnce) {
  a->door().writeGameFiles("12-05-2026", 12);
  const pid_t gone = league::deadPid();
  const std::string flag = a->ftn("outbound/000100c8.bsy");
  league::writeFile(flag, std::to_string(gone) + "\n");
  league::LeagueRun run(a->door().path(), "export", kDecember);
  const league::LeagueResult result = run.wait();
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(readFile(a->ftn("outbound/000100c8.flo")).find("league-21-1-100-00000001.lgp"),
            std::string::npos);
  EXPECT_NE(logOf(*a).find("removed the stale flag " + flag + ": its process " +
                           std::to_string(gone) + " is not running"),
            std::string::npos)
      << logOf(*a);
  EXPECT_EQ(logOf(*a).find("busy"), std::string::npos) << logOf(*a);
  EXPECT_FALSE(std::filesystem::exists(flag));
}

// While a league run waits for binkd to let go of a member, the door's lock is free: a caller
// plays meanwhile. The flag is this test's, whose process runs.
TEST_F(League, aCallerPlaysWhileALeagueRunWaitsForABusyBinkd) {
  a->door().writeGameFiles("12-05-2026", 12);
  const std::string flag = a->ftn("outbound/000100c8.bsy");
  league::writeFile(flag, std::to_string(::getpid()) + "\n");
  league::LeagueRun run(a->door().path(), "export", kDecember);
  const Deadline exported(stepDeadline());
  while (readFile(a->door().pathOf("league.log")).find("exported ") == std::string::npos &&
         !exported.expired())
    std::this_thread::sleep_for(20ms);
  ASSERT_NE(logOf(*a).find("exported "), std::string::npos);
  ASSERT_TRUE(run.running());
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kDecember));
  EXPECT_TRUE(run.running()) << "the league run ended before the caller was done";
  std::filesystem::remove(flag);
  const league::LeagueResult result = run.wait();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(readFile(a->ftn("outbound/000100c8.flo")).find("league-21-1-100-00000001.lgp"),
            std::string::npos);
}

// A stranger's 3 GiB file (sparse: it takes no disk) in both inbounds is not read whole: the
// import's memory stays small, the files are deleted with a line each, nothing is kept.
TEST_F(League, aHugeFileInTheInboundIsDeletedWithoutBeingRead) {
  b->door().writeGameFiles("12-05-2026", 12);
  // And one in the league's own table, as a damaged disk could leave it: no standing.
  std::filesystem::create_directories(b->door().pathOf("league/current"));
  for (const std::string& path : {b->ftn("inbound/league-21-1-100-00000009.lgp"),
                                  b->ftn("unsecure/league-21-1-300-00000009.lgp"),
                                  b->door().pathOf("league/current/21-1-300.lgp")}) {
    league::writeFile(path, "");
    std::filesystem::resize_file(path, 3ull << 30);
  }
  const league::LeagueResult result = b->league("import", kDecember);
  ASSERT_EQ(result.status, 0) << result.errors;
  // A file read whole would take 3 GiB; the program itself needs a few megabytes, some tens
  // under the sanitizers.
  EXPECT_LT(result.maxResidentKb, 256 * 1024) << "kilobytes at the peak";
  EXPECT_TRUE(packetsIn(b->ftn("inbound")).empty());
  EXPECT_TRUE(packetsIn(b->ftn("unsecure")).empty());
  EXPECT_TRUE(packetsIn(b->door().pathOf("league/refused")).empty());
  EXPECT_NE(logOf(*b).find("deleted " + b->ftn("inbound/league-21-1-100-00000009.lgp") +
                           ": larger than a league packet can be (4096 bytes), so not kept"),
            std::string::npos)
      << logOf(*b);
  EXPECT_NE(logOf(*b).find("import: 0 imported, 0 duplicates dropped, 2 refused, 0 held"),
            std::string::npos)
      << logOf(*b);
  EXPECT_NE(b->door().read("league.blt").find("21:1/300  Dune Top BBS\r\n      no standing"),
            std::string::npos)
      << b->door().read("league.blt");
}

// What a league run killed with SIGKILL leaves: half-written temporaries of its files and its
// busy flag. The next run clears them once that process is gone, and only then.
TEST_F(League, aKilledLeagueRunsLeftoversAreClearedByTheNextRun) {
  a->door().writeGameFiles("12-05-2026", 12);
  const std::string gone = std::to_string(league::deadPid());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> leftovers{
      a->door().pathOf("league/current/21-1-100.lgp.tmp." + gone + ".abc123"),
      a->door().pathOf("league/out/21-1-200/league-21-1-100-00000001.lgp.tmp." + gone + ".q1w2e3"),
      a->door().pathOf("league/seen.tmp." + gone + ".zz9zz9"),
      a->ftn("outbound/000100c8.flo.tmp." + gone + ".k8j7h6")};
  const std::string running = a->door().pathOf("league/current/21-1-200.lgp.tmp." + alive + ".r4t5y6");
  for (const std::string& path : leftovers) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    league::writeFile(path, "half");
  }
  league::writeFile(running, "half");
  league::writeFile(a->ftn("outbound/000100c8.bsy"), gone + "\n");
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kDecember));
  for (const std::string& path : leftovers) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(running)) << "a live process's temporary was taken";
  EXPECT_NE(readFile(a->ftn("outbound/000100c8.flo")).find("league-21-1-100-00000001.lgp"),
            std::string::npos);
}

// Harbour Lights loses its league folder: its next export is of a new epoch from sequence 1,
// which both BBSes log, and Sea Breeze takes it instead of dropping it as a replay.
TEST_F(League, aMemberWhoseLeagueStateWasLostIsTakenAgainInANewEpoch) {
  for (Bbs* bbs : all()) bbs->door().writeGameFiles("12-05-2026", 12);
  startAll();
  ASSERT_NO_FATAL_FAILURE(play(*a, "Ann Archer", kDecember));
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", kDecember));
  ASSERT_TRUE(waitForReceived(*b, 2));
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", kDecember));

  std::filesystem::remove_all(a->door().pathOf("league"));
  ASSERT_NO_FATAL_FAILURE(play(*a, "Al Anchor", kDecember));
  ASSERT_NO_FATAL_FAILURE(runLeague(*a, "export", "@2026-12-06 11:00:00"));
  EXPECT_NE(logOf(*a).find("this BBS had no league state"), std::string::npos) << logOf(*a);
  ASSERT_TRUE(waitForReceived(*b, 1));
  ASSERT_EQ(b->received(), std::vector<std::string>{"league-21-1-100-00000001.lgp"});
  ASSERT_NO_FATAL_FAILURE(runLeague(*b, "import", "@2026-12-06 11:05:00"));
  EXPECT_NE(logOf(*b).find("import: 1 imported, 0 duplicates dropped, 0 refused, 0 held"),
            std::string::npos)
      << logOf(*b);
  EXPECT_NE(logOf(*b).find("of 21:1/100 in " + b->boxOf('a') +
                           "/league-21-1-100-00000001.lgp (the last taken was "),
            std::string::npos)
      << logOf(*b);
  EXPECT_TRUE(showsPlayer(b->door().read("league.blt"), "Al Anchor", "Harbour Lights"));
  league::record("Sea Breeze's league.log with Harbour Lights' new epoch", logOf(*b));
}

}  // namespace
}  // namespace e2e
