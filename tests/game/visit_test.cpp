/*
 * Tests the steps that come before play: the stored identity, the random seed, and the gates for
 * terminal and colour. A gate either returns, which lets the caller on, or throws ProgramEnd,
 * which leftTheDoor turns into true. The tests then look in the console log for what the caller
 * was shown.
 */
#include "game/visit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_dir.h"

namespace {

class Visit : public testing_support::GameKitTest {
 protected:
  // The sysop's screen shows the door, the caller has an hour left, and the door leaves without
  // a drop file to write back.
  void SetUp() override {
    GameKitTest::SetUp();
    localDoor(tk.ds);
  }
  static void localDoor(dropfiles::DoorState& ds) {
    ds.screenDisplayOn = -1;
    ds.localMode = 1;
    ds.commandTail = "LOCAL";
    ds.minutesLeft = 60;
    ds.timeLeftMinutes = 60;
  }
  // An exit status other than 0 fails the test but still counts as having left.
  bool leftTheDoor(void (*gate)(output::Kit&)) {
    try {
      gate(tk.kit);
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
      return true;
    }
    return false;
  }
  bool shown(const std::string& text) const {
    return tk.console.log.find(text) != std::string::npos;
  }
};

TEST_F(Visit, identityIsStoredForTheDoorKit) {
  game::setIdentity(tk.ds);
  EXPECT_EQ(tk.ds.programName, "Sprizzle!");
  EXPECT_EQ(tk.ds.programVersion, " v3.30");
  EXPECT_EQ(tk.ds.programFileBase, "SPRZL33");
  EXPECT_EQ(tk.ds.keyboardTimeoutSeconds, 240);
}

TEST_F(Visit, seedIsTheSecondsOfTheDayWithTheirFraction) {
  // 14 * 3600 + 3 * 60 + 22 = 50602, and 500000000 nanoseconds add the half second.
  EXPECT_DOUBLE_EQ(game::seedSeconds({1994, 7, 4, 14, 3, 22, 500000000}), 50602.5);
  EXPECT_DOUBLE_EQ(game::seedSeconds({1994, 7, 4, 0, 0, 0, 0}), 0.0);
}

TEST_F(Visit, terminalWithoutAnsiIsSentBackWithoutTouchingAnyFile) {
  tk.ds.ansiTerminal = 0;
  EXPECT_TRUE(leftTheDoor(game::terminalGate));
  EXPECT_TRUE(shown("This Door requires ANSI.SYS compatibility!"));
  EXPECT_TRUE(shown("Returning you to the BBS"));
  EXPECT_EQ(tk.waiter.pausedMs, 3000);
  EXPECT_TRUE(snapshot().empty());
}

TEST_F(Visit, ansiTerminalPassesTheGateSilently) {
  tk.ds.ansiTerminal = -1;
  EXPECT_FALSE(leftTheDoor(game::terminalGate));
  // An empty log shows that the gate let the caller pass without a word.
  EXPECT_TRUE(tk.console.log.empty());
}

TEST_F(Visit, colourPromptLeavesOnlyForN) {
  const std::vector<std::string> answers = {"n", "N", "Y", "y", "x", ""};
  for (const std::string& answer : answers) {
    testing_support::TestKit fresh;
    // Accepting the prompt sets ansiColor to -1, and a caller already in colour gets no prompt.
    // Without a fresh state, the answers after the first accepted one would test nothing.
    tk.ds = fresh.ds;
    localDoor(tk.ds);
    tk.console.log.clear();
    tk.console.keys.clear();
    // The empty answer is Enter alone, which must act as the Y that the prompt marks as its
    // default.
    if (!answer.empty()) tk.console.keys.push_back(answer);
    tk.console.keys.push_back("\r");
    bool left = leftTheDoor(game::colorGate);
    EXPECT_TRUE(shown("You will need to be in Color Mode to use Sprizzle!")) << answer;
    EXPECT_TRUE(shown("Type Y to switch to Color or N to return to BBS [Y/n] > ")) << answer;
    bool isN = answer == "n" || answer == "N";
    EXPECT_EQ(left, isN) << answer;
    if (!isN) {
      EXPECT_EQ(tk.ds.ansiColor, -1) << answer;
    }
  }
}

TEST_F(Visit, callerInColourSeesNoPrompt) {
  tk.ds.ansiColor = -1;
  EXPECT_FALSE(leftTheDoor(game::colorGate));
  EXPECT_TRUE(tk.console.log.empty());
}

}  // namespace
