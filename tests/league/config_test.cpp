/*
 * Checks how the text of a league.cfg becomes a league::Config, and how each kind of mistake in it
 * is refused. One well-formed text is parsed whole and compared setting by setting. The mistakes
 * run as a table: each row holds a faulty text, mostly a small valid base with a line added, and
 * the exact message its ConfigError must carry. The keys and base texts are namespace constants
 * that later constants are built from, so they have to stay above their users.
 */
#include "league/config.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keys are 64 lower-case hex digits. The two differ so that a case about addresses or names does
// not trip the check for a key shared by two members.
const std::string kKeyB(64, 'b');
// 63 letters and a final 0 make the 64 digits; keyCutShort drops the first of them to get 63.
const std::string kKeyC = std::string(63, 'c') + "0";

// Mixes what a hand-edited file may hold: CRLF line ends, an empty line, both remark signs,
// several blanks after a setting's name, and tabs between the fields of a member line. The box
// line stands below the member it belongs to, because a box is matched only with members already
// read.
const std::string kGood =
    "# league.cfg of Harbour Lights\r\n"
    "\r\n"
    "address 21:1/100\r\n"
    "name   Harbour Lights BBS #1\r\n"
    "outbound /var/spool/ftn/outb\r\n"
    "inbound /var/spool/ftn/inb\r\n"
    "; binkd's other inbound, watched for strays\r\n"
    "unsecure-inbound /var/spool/ftn/inb-unsecure\r\n"
    "member 21:1/200 " + kKeyB + " Sea Breeze BBS\r\n"
    "member 21:1/300.2\t" + kKeyC + "\tDune Top\r\n"
    "box 21:1/300.2 /var/spool/ftn/boxes/dune\r\n"
    "copy-plain /bbs/bulletins/league.txt\r\n"
    "copy-ansi /bbs/bulletins/leaguea.txt\r\n"
    "log /var/log/sprizzle-league.log\r\n"
    "secret-key /etc/sprizzle/league.key\r\n";

TEST(LeagueConfig, everySettingIsReadAndRemarksSkipped) {
  // Parsing also proves that a remark sign counts only at the start of a line: the "#1" within the
  // BBS name has to survive.
  const league::Config c = league::parseConfig(kGood);
  // An address written without a point has point 0.
  EXPECT_EQ(c.address, (league::Address{21, 1, 100, 0}));
  EXPECT_EQ(c.name, "Harbour Lights BBS #1");
  EXPECT_EQ(c.outbound, "/var/spool/ftn/outb");
  EXPECT_EQ(c.inbound, "/var/spool/ftn/inb");
  EXPECT_EQ(c.unsecureInbound, "/var/spool/ftn/inb-unsecure");
  ASSERT_EQ(c.members.size(), 2u);
  EXPECT_EQ(c.members[0].name, "Sea Breeze BBS");
  // A member without a box line keeps an empty box, which is how the two kinds are told apart.
  EXPECT_EQ(c.members[0].box, "");
  EXPECT_EQ(c.members[1].address, (league::Address{21, 1, 300, 2}));
  EXPECT_EQ(c.members[1].name, "Dune Top");
  EXPECT_EQ(c.members[1].box, "/var/spool/ftn/boxes/dune");
  EXPECT_EQ(c.copyPlain, "/bbs/bulletins/league.txt");
  EXPECT_EQ(c.copyAnsi, "/bbs/bulletins/leaguea.txt");
  EXPECT_EQ(c.log, "/var/log/sprizzle-league.log");
  EXPECT_EQ(c.secretKey, "/etc/sprizzle/league.key");
  // Written back as text, each key must equal the digits in the file, so parsing neither loses nor
  // reorders a byte.
  EXPECT_EQ(league::publicKeyText(c.members[0].key), kKeyB);
  EXPECT_EQ(league::publicKeyText(c.members[1].key), kKeyC);
  // The lookup gives a pointer, null for an address that is not listed, so callers have to test
  // it.
  EXPECT_NE(c.member({21, 1, 200, 0}), nullptr);
  EXPECT_EQ(c.member({21, 1, 999, 0}), nullptr);
}

// One faulty file; name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct Mistake {
  const char* name;
  std::string text;
  std::string message;  // the whole message
};

const std::string kBase =
    "address 21:1/100\nname A\noutbound /o\ninbound /i\nmember 21:1/200 " + kKeyB + " B\n";

class LeagueConfigMistake : public ::testing::TestWithParam<Mistake> {};

// Compares the whole message, so a change of wording in the parser has to be made in the table
// too. Only ConfigError is caught: any other exception type fails the test.
TEST_P(LeagueConfigMistake, isRefusedWithItsLineAndTheFix) {
  try {
    league::parseConfig(GetParam().text);
    FAIL() << "accepted";
  } catch (const league::ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeagueConfigMistake,
    ::testing::Values(
        Mistake{"unknownSetting", kBase + "# ok\nmembers 21:1/300 C\n",
                "league.cfg line 7: unknown setting \"members\"; the settings are address, name, "
                "outbound, inbound, unsecure-inbound, member, box, copy-plain, copy-ansi, log, "
                "secret-key"},
        Mistake{"addressWithoutNode", "address 21:1\n",
                "league.cfg line 1: \"21:1\" is not an FTN address; write it as zone:net/node, "
                "for example 21:1/100"},
        Mistake{"addressOutOfRange", "address 21:1/99999\n",
                "league.cfg line 1: \"21:1/99999\" is not an FTN address; write it as "
                "zone:net/node, for example 21:1/100"},
        Mistake{"zoneZero", "address 0:1/1\n",
                "league.cfg line 1: \"0:1/1\" is not an FTN address; write it as zone:net/node, "
                "for example 21:1/100"},
        Mistake{"addressTwice", kBase + "address 21:1/101\n",
                "league.cfg line 6: address is given twice"},
        Mistake{"ownAddressAsMember", kBase + "member 21:1/100 " + kKeyC + " Me\n",
                "league.cfg line 6: this BBS's own address is not a member line; list only the "
                "others"},
        Mistake{"ownAddressBeforeAddressLine", "member 21:1/100 " + kKeyC + " Me\n" + kBase,
                "league.cfg: member 21:1/100 is this BBS's own address; list only the others"},
        Mistake{"memberTwice", kBase + "member 21:1/200 " + kKeyC + " B again\n",
                "league.cfg line 6: member 21:1/200 is listed twice"},
        Mistake{"memberWithoutName", kBase + "member 21:1/300 " + kKeyC + "\n",
                "league.cfg line 6: the name is missing"},
        Mistake{"memberWithoutKey", kBase + "member 21:1/300 Dune Top\n",
                "league.cfg line 6: member 21:1/300 needs its public key before its name: write "
                "\"member 21:1/300 <key> Dune Top\", with the 64 hex digits its sysop's "
                "sprizzle-league keygen printed"},
        Mistake{"keyCutShort", kBase + "member 21:1/300 " + kKeyC.substr(1) + " Dune\n",
                "league.cfg line 6: the public key of member 21:1/300 has 63 characters, not 64 "
                "lower-case hex digits; copy it again from what its sysop's sprizzle-league "
                "keygen printed"},
        Mistake{"oneKeyForTwoMembers", kBase + "member 21:1/300 " + kKeyB + " C\n",
                "league.cfg: members 21:1/200 and 21:1/300 have the same public key, so either "
                "could speak for the other; each BBS makes its own with sprizzle-league keygen"},
        Mistake{"boxOfUnknownMember", kBase + "box 21:1/300 /b\n",
                "league.cfg line 6: box for 21:1/300, which no member line above names"},
        Mistake{"boxWithoutFolder", kBase + "box 21:1/200\n",
                "league.cfg line 6: box 21:1/200 needs the folder binkd puts its files in"},
        Mistake{"nameTooLong", "name " + std::string(41, 'x') + "\n",
                "league.cfg line 1: a BBS name is at most 40 characters, without control "
                "characters"},
        Mistake{"controlCharacter", "name Evil\x1b[2J BBS\n",
                "league.cfg line 1: a control character in the line"},
        Mistake{"inboundTwice", kBase + "inbound /j\n",
                "league.cfg line 6: inbound is given twice"},
        Mistake{"emptyOutbound", "outbound\n", "league.cfg line 1: outbound needs a value"},
        Mistake{"noAddress", "name A\n",
                "league.cfg: no address line; add one, for example \"address 21:1/100\""},
        Mistake{"noInbound", "address 21:1/100\nname A\noutbound /o\n",
                "league.cfg: no inbound line; add one, for example \"inbound "
                "/var/spool/ftn/inb\""},
        Mistake{"noMembers", "address 21:1/100\nname A\noutbound /o\ninbound /i\n",
                "league.cfg: no member line; add one, for example \"member 21:1/200 <its public "
                "key> Sea Breeze BBS\""}),
    [](const ::testing::TestParamInfo<Mistake>& info) { return std::string(info.param.name); });

}  // namespace
