// A caller on a raw telnet socket the BBS hands over: the door speaks telnet itself. The
// test's side of the socket plays the caller's telnet client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"
#include "support/telnet_bytes.h"

namespace e2e {
namespace {

using namespace testing_support::telnet;

// The client agrees to all of it and offers what clients usually offer.
const std::string kClientAnswer = kDo + kEcho + kDo + kSga + kDo + kBinary + kWill + kBinary +
                                  kWill + kWindowSize + kWill + kTerminalType;

// Negotiation whose option bytes are keys the game acts on, with a subnegotiation and
// two-byte commands: none of it may reach the game.
std::string negotiationNamed(char key) {
  const std::string k(1, key);
  return kWill + k + kNop + kDo + k + kSb + k + k + k + kSe + kAreYouThere + kDo + kEcho;
}

std::string refusalsOf(char key) {
  const std::string k(1, key);
  return kDont + k + kWont + k;
}

// The telnet commands in what the door sent, in order, each as its three bytes (two for a
// command without option); a doubled 255 is data.
std::vector<std::string> commandsIn(const std::string& wire) {
  std::vector<std::string> commands;
  for (size_t i = 0; i + 1 < wire.size(); ++i) {
    if (wire[i] != kIac[0]) continue;
    if (wire[i + 1] == kIac[0]) {
      ++i;
      continue;
    }
    const auto verb = static_cast<unsigned char>(wire[i + 1]);
    const size_t length = verb >= 251 && i + 2 < wire.size() ? 3 : 2;
    commands.push_back(wire.substr(i, length));
    i += length - 1;
  }
  return commands;
}

TEST(TelnetSocket, visitNegotiatesTakesTelnetEntersAndNeverTakesCommandsAsKeys) {
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  // The harness names its socket fd:3 in COM1; this BBS puts the caller on COM2 and tells
  // the door to speak telnet there.
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(1, "COM2:");
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.line = CallerLine::kSocket;
  options.extraEnvironment = {"COM2=telnet:3"};
  DoorRun run(dir.path(), options);
  Screen& screen = run.caller();

  // The opening comes first, before the door's first clear screen and the ANSI query.
  ASSERT_TRUE(run.waitForBytes(screen, kOpening + "\x0c \x1b[6n"));
  EXPECT_EQ(screen.log().substr(0, kOpening.size()), kOpening) << visible(screen.log());
  run.type(kClientAnswer);
  ASSERT_TRUE(run.waitForBytes(screen, kDont + kWindowSize + kDont + kTerminalType));

  // Enter as CR NUL at the opening screen, as CR LF at the plays-per-day screen.
  ASSERT_TRUE(visit::untilPlayStarts(run.callerSeat()));
  run.type("\r" + kNul);
  ASSERT_TRUE(run.waitForTextOnRow(screen, 4, "You may play SPRIZZLE 3 times today!"));
  ASSERT_TRUE(run.waitForTextOnRow(screen, 23, visit::kPressEnter));
  run.type("\r\n");
  ASSERT_TRUE(run.waitForTextAt(screen, 13, 45, "$1.00"));
  ASSERT_TRUE(play::waitForCommandPrompt(run));

  // At the command prompt, Q would end the play: the door only refuses the options.
  const size_t beforeQ = screen.log().size();
  run.type(negotiationNamed('Q'));
  ASSERT_TRUE(run.waitForBytesAfter(screen, beforeQ, refusalsOf('Q')));
  run.readFor(500ms);
  EXPECT_EQ(screen.log().substr(beforeQ), refusalsOf('Q')) << visible(screen.log().substr(beforeQ));
  EXPECT_FALSE(screen.contains(visit::kTopTenQuestion));

  // In the middle of the cups answer, option bytes that are digits do not become digits.
  play::Forecast forecast;
  std::string maxCups;
  ASSERT_TRUE(play::startDay(run, forecast, maxCups));
  const size_t beforeCups = screen.log().size();
  run.type("1");
  run.type(negotiationNamed('9'));
  ASSERT_TRUE(run.waitForBytesAfter(screen, beforeCups, refusalsOf('9')));
  run.type("\r\n");
  ASSERT_TRUE(run.waitForTextAt(screen, 15, 21, ">"));
  play::Results results;
  ASSERT_TRUE(play::answerPrice(run, "5", results));
  EXPECT_EQ(results.cupsMade, 1);
  play::DayPlayed day;
  ASSERT_TRUE(play::finishDay(run, day));
  ASSERT_EQ(day.after, play::AfterDay::kPrompt);

  ASSERT_TRUE(visit::quitToTopTenQuestion(run.callerSeat()));
  ASSERT_TRUE(visit::declineTopTen(run.callerSeat()));
  ASSERT_TRUE(visit::farewell(run.callerSeat()));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());

  // Over the whole visit the door said only this much telnet: no answer to an agreement, no
  // second refusal of anything.
  const std::vector<std::string> expected = commandsIn(
      kOpening + kDont + kWindowSize + kDont + kTerminalType + refusalsOf('Q') + refusalsOf('9'));
  EXPECT_EQ(commandsIn(screen.log()), expected);
}

}  // namespace
}  // namespace e2e
