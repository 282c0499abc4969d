// The two gates before the game: a terminal that understands ANSI, and colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using visit::centredColumn;

const std::string kColourNotice = "You will need to be in Color Mode to use Sprizzle!";
const std::string kColourPrompt = "Type Y to switch to Color or N to return to BBS [Y/n] > ";

class Gates : public ::testing::Test {
 protected:
  Gates() {
    dir.writeGameFiles("07-04-1994", 7);
    doorSys.set(20, "NG");  // the caller's BBS setting says no colour
    dir.writeDoorSys(doorSys);
  }

  // Position, the plain text (colour is off), the attribute reset.
  static std::string placed(int row, const std::string& text) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(centredColumn(text)) + "f" + text +
           "\x1b[0m";
  }

  DoorDir dir;
  DoorSys doorSys = DoorSys::typical();
};

struct ColourAnswer {
  const char* name;
  const char* keys;
  bool playsInColour;
};

// Names the case in failure messages and test lists.
void PrintTo(const ColourAnswer& value, std::ostream* out) { *out << value.name; }

class ColourGate : public Gates, public ::testing::WithParamInterface<ColourAnswer> {};

TEST_P(ColourGate, asksWithoutColourAndGoesOnOrLeaves) {
  const std::string players = dir.read("players.dat");
  DoorRun run(dir.path());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 12, centredColumn(kColourPrompt), kColourPrompt));
  EXPECT_NE(
      run.caller().log().find(placed(10, kColourNotice) + "\x07\r\n" + placed(12, kColourPrompt)),
      std::string::npos)
      << visible(run.caller().log());
  caller.type(GetParam().keys);

  if (GetParam().playsInColour) {
    ASSERT_TRUE(visit::untilPlayStarts(caller));
    // The prompt now comes in colour: light red around a blinking white ENTER.
    Cell press = run.caller().cell(23, 27);
    EXPECT_EQ(press.text, "P");
    EXPECT_EQ(press.fg, 12);
    EXPECT_TRUE(lastVisitLogged(dir.read("sprzl.log"), "JOHN SMITH", "07-04-1994", "14:03:22"));
    ASSERT_TRUE(visit::playAndQuit(caller));
    ASSERT_TRUE(visit::farewell(caller));
    ASSERT_TRUE(run.expectExit(0));
  } else {
    // Back to the BBS at once, the farewell still without colour below the prompt.
    ASSERT_TRUE(run.expectExit(0));
    const std::string thanks = visit::kThankYou;
    const std::string reloads = "Please wait while TEST BBS reloads.";
    EXPECT_NE(run.caller().log().find(placed(14, thanks) + "\r\n\r\n" + placed(16, reloads)),
              std::string::npos)
        << visible(run.caller().log());
    EXPECT_FALSE(dir.exists("sprzl.log"));
    EXPECT_EQ(dir.read("players.dat"), players);
  }
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(60).bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ColourGate,
    ::testing::Values(ColourAnswer{"capitalY", "Y", true}, ColourAnswer{"smallY", "y", true},
                      ColourAnswer{"anyOtherKey", "x", true}, ColourAnswer{"justEnter", "\r", true},
                      ColourAnswer{"capitalN", "N", false}, ColourAnswer{"smallN", "n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gates, noAnswerForThreeMinutesSwitchesColourOn) {
  DoorOptions options;
  // Twenty times faster: the 180 seconds pass in nine.
  options.faketime = "@1994-07-04 14:03:22 x20";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 12, centredColumn(kColourPrompt), kColourPrompt));
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  EXPECT_EQ(run.caller().cell(23, 27).fg, 12);
  ASSERT_TRUE(visit::playAndQuit(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(Gates, aTerminalWithoutAnsiIsSentBackWithPlainText) {
  dir.writeDoorSys(DoorSys::typical());
  const std::string players = dir.read("players.dat");
  DoorOptions options;
  options.answerAnsiQuery = false;
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(run.expectExit(0));

  // Form feeds instead of clearing sequences, no position or colour anywhere, and the
  // farewell centred with blanks.
  EXPECT_EQ(run.caller().log(),
            "\x0c \x1b[6n"
            "\x0c"
            "This Door requires ANSI.SYS compatibility!\r\n"
            "Returning you to the BBS\r\n"
            "\r\n" +
                std::string(26, ' ') + "Thank you for using Sprizzle!\r\n\r\n" +
                std::string(22, ' ') + "Please wait while TEST BBS reloads. \r\n");
  EXPECT_FALSE(dir.exists("sprzl.log"));
  EXPECT_EQ(dir.read("players.dat"), players);
  EXPECT_EQ(dir.read("DOOR.SYS"), DoorSys::typical().rewrittenWith(60).bytes());
}

}  // namespace
}  // namespace e2e
