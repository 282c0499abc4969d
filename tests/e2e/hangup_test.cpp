// The caller hangs up at every place the door waits for them: the drop file is written back
// once, a begun play stays counted, no file is damaged, and the door ends with status 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/file_watch.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using load::kFastClock;
using load::kToday;

// Brings the door to one waiting place, cuts the line there and inspects what is left on disk.
// untilPrompt() does the walking and returns only once the screen shows that the place is reached;
// the parameter pairs that place with whether the play counts by then. The single test body then
// compares DOOR.SYS, the players file and the top-ten bulletin with what that pairing demands.
enum class Prompt {
  kAnsiQuery,
  kColour,
  kOpening,
  kPlaysToday,
  kCommand,
  kCups,
  kCupsHalfTyped,
  kPrice,
  kResults,
  kHelp,
  kHighScore,
  kTopTen,
  kTopTenBulletin,
  kChat,
};

struct HangUp {
  const char* name;
  Prompt prompt;
  bool admitted;  // the play had begun: the caller's entry counts it
};

// Without this, a failure message would print the struct as raw bytes.
void PrintTo(const HangUp& value, std::ostream* out) { *out << value.name; }

// The visit as far as the prompt, where the door waits for the caller.
::testing::AssertionResult untilPrompt(DoorRun& run, Prompt prompt) {
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  // The places before the status screen come first and return here, because toStatusScreen() below
  // would walk past them.
  switch (prompt) {
    case Prompt::kAnsiQuery:
      // The query is out; the answer is on its way and the door waits its two seconds.
      return run.waitForBytes(screen, "\x1b[6n");
    case Prompt::kColour:
      return run.waitForTextOnRow(screen, 12, "[Y/n] >");
    case Prompt::kOpening:
      return visit::untilPlayStarts(caller);
    case Prompt::kPlaysToday:
      // Each step that fails returns its own result, so the message tells how far the visit came.
      if (auto r = visit::untilPlayStarts(caller); !r) return r;
      caller.type("\r");
      if (auto r = run.waitForTextOnRow(screen, 4, "You may play SPRIZZLE 3 times today!"); !r)
        return r;
      return run.waitForTextOnRow(screen, 23, visit::kPressEnter);
    default:
      break;
  }
  // The common way to all remaining prompts.
  if (auto r = visit::toStatusScreen(caller); !r) return r;
  switch (prompt) {
    case Prompt::kCommand:
      return ::testing::AssertionSuccess();
    case Prompt::kCups:
      return load::toCupsPrompt(caller);
    case Prompt::kCupsHalfTyped:
      if (auto r = load::toCupsPrompt(caller); !r) return r;
      // No Enter follows, so the number stays unfinished. Waiting for its echo proves that the
      // door has read the key before the line is cut.
      caller.type("1");
      return run.waitForTextAt(screen, 9, 32, "1");
    case Prompt::kPrice:
      if (auto r = load::toCupsPrompt(caller); !r) return r;
      return load::toPricePrompt(caller, "10");
    case Prompt::kResults: {
      if (auto r = load::toCupsPrompt(caller); !r) return r;
      if (auto r = load::toPricePrompt(caller, "10"); !r) return r;
      // Needed only to receive the cash that toResults() reports; the value is not used.
      long cash = 0;
      return load::toResults(caller, ".10", cash);
    }
    case Prompt::kHelp:
      caller.type("H");
      return run.waitForTextOnRow(screen, 23, visit::kPressEnter);
    case Prompt::kHighScore:
      caller.type("V");
      if (auto r = run.waitForTextAt(screen, 11, 30, "Nobody"); !r) return r;
      return run.waitForTextOnRow(screen, 23, visit::kPressEnter);
    case Prompt::kTopTen:
      return visit::quitToTopTenQuestion(caller);
    case Prompt::kTopTenBulletin:
      if (auto r = visit::quitToTopTenQuestion(caller); !r) return r;
      caller.type("Y");
      if (auto r = run.waitForText(screen, "Sprizzle! Top Ten Scores"); !r) return r;
      return run.waitForTextOnRow(screen, 23, visit::kPressEnter);
    case Prompt::kChat:
      // The F10 key as a terminal sends it, typed on the sysop's side. The expected text holds the
      // minute, so the door's clock must still show 14:03 when chat opens.
      run.typeLocal("\x1b[21~");
      return run.waitForTextAt(screen, 1, 1, "Sysop CHAT active at 14:03");
    // Reached only by a value that neither switch handles, such as a prompt newly added to the
    // enum, which then fails instead of passing unnoticed.
    default:
      return ::testing::AssertionFailure() << "no such prompt";
  }
}

class HangUpWhileWaiting : public ::testing::TestWithParam<HangUp> {};

TEST_P(HangUpWhileWaiting, writesTheDropFileOnceAndKeepsEveryFile) {
  const HangUp& hangUp = GetParam();
  DoorDir dir;
  dir.writeGameFiles(kToday, 7);
  SysopCfg config;
  config.daysPerPlay = "2";
  dir.writeSysopCfg(config);
  DoorSys doorSys = DoorSys::typical();
  // The colour question comes only when the drop file says no colour; in the other cases it would
  // stand in the way.
  if (hangUp.prompt == Prompt::kColour) doorSys.set(20, "NG");
  dir.writeDoorSys(doorSys);
  const std::string players = dir.read("players.dat");
  // Started after the test has written its own files and before the door runs, so that it counts
  // the door's writes and no others.
  FileWatch watch(dir.path());
  DoorOptions options;
  options.faketime = kFastClock;
  DoorRun run(dir.path(), options);

  ASSERT_TRUE(untilPrompt(run, hangUp.prompt));
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));

  const std::string back = dir.read("DOOR.SYS");
  EXPECT_NE(back, doorSys.bytes()) << "DOOR.SYS was not written back";
  EXPECT_TRUE(load::doorSysIsWhole(back, doorSys, 59, 60));
  // The contents alone could not show a second write with the same bytes, hence the count.
  EXPECT_EQ(watch.writesOf("DOOR.SYS"), 1);
  EXPECT_TRUE(run.console().contains("Carrier lost ...")) << run.console().dump();
  // The farewell is for a caller who is still there; after a hangup it must not be sent.
  EXPECT_EQ(run.caller().log().find(visit::kThankYou), std::string::npos);

  if (hangUp.admitted) {
    // The caller's count goes from nothing to 1 and the other player's entry stays as it was.
    EXPECT_EQ(dir.read("players.dat"),
              playersDat({{"JOHN DOE", kToday, 0}, {"JOHN SMITH", kToday, 1}}));
  } else {
    EXPECT_EQ(dir.read("players.dat"), players);
  }
  EXPECT_TRUE(load::gameFilesAreWhole(dir));
  // Only a play that came to its end enters the top ten.
  const bool ended = hangUp.prompt == Prompt::kTopTen || hangUp.prompt == Prompt::kTopTenBulletin;
  // Checked in both directions: the bulletin must be there after an ended play and must be absent
  // after each other hangup.
  EXPECT_EQ(dir.exists("sprzl33.bul"), ended);
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

// The play counts from the opening screen on, before the caller has pressed a key there. Only the
// ANSI query and the colour question come earlier and leave the players file untouched.
INSTANTIATE_TEST_SUITE_P(
    EveryPrompt, HangUpWhileWaiting,
    ::testing::Values(HangUp{"ansiQuery", Prompt::kAnsiQuery, false},
                      HangUp{"colourQuestion", Prompt::kColour, false},
                      HangUp{"openingPressEnter", Prompt::kOpening, true},
                      HangUp{"playsTodayPressEnter", Prompt::kPlaysToday, true},
                      HangUp{"commandPrompt", Prompt::kCommand, true},
                      HangUp{"cupsPrompt", Prompt::kCups, true},
                      HangUp{"cupsHalfTyped", Prompt::kCupsHalfTyped, true},
                      HangUp{"pricePrompt", Prompt::kPrice, true},
                      HangUp{"resultsPressEnter", Prompt::kResults, true},
                      HangUp{"helpPressEnter", Prompt::kHelp, true},
                      HangUp{"highScorePressEnter", Prompt::kHighScore, true},
                      HangUp{"topTenQuestion", Prompt::kTopTen, true},
                      HangUp{"topTenBulletinPressEnter", Prompt::kTopTenBulletin, true},
                      HangUp{"sysopChat", Prompt::kChat, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
