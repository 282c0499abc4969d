/*
 * Runs the door's exit and its carrier-lost path on the fake platform and checks what the caller's
 * line, the local console and the drop file hold afterwards. The fixture fills the door state by
 * hand instead of running start-up, and a test changes a few fields before it calls. A finished
 * exit throws ProgramEnd, which endStatus turns into a status number so that the test can go on; a
 * failed write comes out as a KitError instead. The fixture's carrier handler calls carrierLost,
 * so a line that drops during the farewell starts a second exit inside the first.
 */
#include "door/exit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door/door_dir.h"
#include "dropfiles/drop_file_kinds.h"
#include "errors/kit_error.h"
#include "support/text_bytes.h"

namespace {

using door_test::crlfLines;
using door_test::doorSysLines;
using door_test::endStatus;
using testing_support::occurrences;

// A remote caller with an ANSI colour terminal, as start-up leaves the door.
class ExitDoor : public door_test::DoorDir {
 protected:
  // The base class runs first because it prepares the scratch directory. The command tail must be
  // something other than LOCAL here, since that word makes the exit skip both the farewell and the
  // drop file.
  void SetUp() override {
    DoorDir::SetUp();
    auto& ds = t.ds;
    ds.commandTail = "DOOR.CFG";
    ds.crlf = "\r\n";
    ds.localMode = 0;
    ds.connectSpeedText = "28800";
    ds.ansiTerminal = -1;
    ds.ansiColor = -1;
    ds.screenDisplayOn = -1;
    ds.programName = "Sprizzle";
    // The outer blanks are there to be trimmed: the farewell is expected to show and centre the
    // bare nine-character name.
    ds.bbsName = "  Night Owl  ";
    ds.cursorRow = 5;
    ds.cursorColumn = 1;
    ds.dropFileKind = 5;  // nothing to write back
    t.line.opened = true;
    t.kit.carrierHandler = [this] { door::carrierLost(t.kit); };
    t.kit.carrierEventEnabled = true;
  }
  // Gives 0 for a normal exit and kReturned if exitDoor came back to its caller; a KitError passes
  // straight through.
  int exitWith(const std::string& farewell) {
    return endStatus([&] { door::exitDoor(t.kit, farewell); });
  }
};

TEST_F(ExitDoor, farewellOnAnAnsiTerminalIsCentredByPosition) {
  ASSERT_EQ(exitWith("Y"), 0);
  // The column is (80 - length) / 2: 28 characters start at 26, and the 36 of the second line at
  // 22. The first line end moves the cursor from row 5 to 6 and the next two to row 8. The last
  // blank follows at 22 + 36 = 58 and is not counted in the centring.
  EXPECT_EQ(t.line.sent,
            "\r\n"
            "\x1b[6;26f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mSprizzle\x1b[0m"
            "\x1b[1;33;40m\x1b[0m"
            "\r\n"
            "\r\n"
            "\x1b[8;22f\x1b[1;36;40mPlease wait while \x1b[0m\x1b[1;35;40mNight Owl\x1b[0m"
            "\x1b[1;36;40m reloads.\x1b[0m"
            "\x1b[8;58f\x1b[1;37;40m \x1b[0m"
            "\r\n");
  EXPECT_EQ(t.line.closeCount, 1);
}

// The blank counts are (80 - length) / 2 with halves rounded to the even number, where the length
// covers the fixed words and the name but not the blank after "reloads.".
struct PlainCase {
  const char* programName;
  int thankBlanks;
  const char* bbsName;
  int waitBlanks;
};

TEST_F(ExitDoor, farewellOnAPlainTerminalIsCentredByBlanksHalvesToEven) {
  // Must outlive the cases, which hold a bare pointer to its characters. With 18 characters before
  // it and 9 after, the line has 88; taken as 78 it leaves (80 - 78) / 2 = 1 blank.
  const std::string longName(61, 'X');
  const std::vector<PlainCase> cases = {
      {"Sprizzle", 26, "Night Owl", 22},             // 28 and 36 characters
      {"Sprizzle!", 26, "Night Owls", 22},           // 29: 25.5 and 37: 21.5, both up to even
      {"Sprizzle!!!", 24, "Owl", 25},                // 31: 24.5 down to even; 30
      {"Sprizzle Deluxe", 22, longName.c_str(), 1},  // 35: 22.5; 88 counted as 78
      {"", 30, "", 26},                              // 20 and 27
  };
  for (const auto& c : cases) {
    // A new kit for each case starts with nothing sent and no earlier exit behind it; the door
    // state is then copied from the fixture.
    testing_support::TestKit k;
    k.ds = t.ds;
    k.ds.ansiTerminal = 0;
    k.ds.programName = c.programName;
    k.ds.bbsName = c.bbsName;
    k.line.opened = true;
    ASSERT_EQ(endStatus([&] { door::exitDoor(k.kit, "Y"); }), 0);
    const std::string expected = "\r\n" + std::string(c.thankBlanks, ' ') + "Thank you for using " +
                                 c.programName + "\r\n\r\n" + std::string(c.waitBlanks, ' ') +
                                 "Please wait while " + c.bbsName + " reloads. \r\n";
    EXPECT_EQ(k.line.sent, expected) << c.programName << " / " << c.bbsName;
  }
}

TEST_F(ExitDoor, farewellOnlyForYInEitherCase) {
  // The answer has to be exactly one letter: "YES" and " Y" count as no, so nothing is trimmed or
  // cut down to its first character.
  for (const auto& [farewell, shown] : std::vector<std::pair<std::string, bool>>{
           {"Y", true}, {"y", true}, {"N", false}, {"", false}, {"YES", false}, {" Y", false}}) {
    t.line.sent.clear();
    // The exit of the round before closed the line, so each round opens it again.
    t.line.opened = true;
    ASSERT_EQ(exitWith(farewell), 0) << farewell;
    EXPECT_EQ(t.line.sent.find("Thank you for using") != std::string::npos, shown)
        << "[" << farewell << "]";
    // Without the farewell not even a line end may reach the caller.
    if (!shown) {
      EXPECT_EQ(t.line.sent, "") << "[" << farewell << "]";
    }
  }
}

// Kind 3 and a path are set so that the write-back would have a file to make; that DOOR.SYS does
// not appear shows the step was skipped.
TEST_F(ExitDoor, localWordReturnsToDosWithoutFarewellOrDropFile) {
  t.ds.commandTail = "LOCAL";
  t.ds.localMode = 1;
  t.ds.connectSpeedText = "LOCAL";
  t.ds.dropFileKind = 3;
  t.ds.dropFilePath = "DOOR.SYS";
  t.line.opened = false;
  ASSERT_EQ(exitWith("Y"), 0);
  EXPECT_EQ(t.console.log, "{nl}Returning you to DOS{nl}");
  EXPECT_FALSE(exists("DOOR.SYS"));
  EXPECT_EQ(t.line.closeCount, 0);
  EXPECT_EQ(t.waiter.pausedMs, 0);
}

// Local mode and speed text are the same as in the test before. The command tail, still DOOR.CFG,
// makes the difference: the goodbye goes to the local screen and the drop file is written.
TEST_F(ExitDoor, localCallFromTheDropFileStillSaysGoodbyeAndWritesItBack) {
  t.ds.localMode = 1;
  t.ds.connectSpeedText = "LOCAL";
  t.ds.dropFileKind = 3;
  t.ds.dropFilePath = "DOOR.SYS";
  t.ds.timeLeftMinutes = 50;
  t.line.opened = false;
  ASSERT_EQ(exitWith("Y"), 0);
  EXPECT_NE(t.console.written.find("Thank you for using "), std::string::npos);
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(t.line.closeCount, 0);
  ASSERT_TRUE(exists("DOOR.SYS"));
  // The line ends on both sides keep 50 from matching inside a longer number.
  EXPECT_NE(contents("DOOR.SYS").find("\r\n50\r\n"), std::string::npos);
}

TEST_F(ExitDoor, unknownKindIsReportedAndTheExitGoesOn) {
  int pastTheLast = 0;
  // Taken from the registry, so the number stays unknown when a kind is added at the end.
  for (const auto& known : dropfiles::dropFileKinds())
    pastTheLast = std::max(pastTheLast, known.number + 1);
  for (const int kind : {0, pastTheLast, -1}) {
    t.console.log.clear();
    // The fake adds up pauses over calls, so it is cleared for the 4000 ms check to measure one
    // message.
    t.waiter.pausedMs = 0;
    t.line.opened = true;
    t.line.closeCount = 0;
    t.ds.dropFileKind = static_cast<int16_t>(kind);
    ASSERT_EQ(exitWith("N"), 0) << kind;
    EXPECT_EQ(t.console.log, "{bell}Error writing System File!!{nl}") << kind;
    EXPECT_EQ(t.waiter.pausedMs, 4000) << kind;
    EXPECT_EQ(t.line.closeCount, 1) << kind;
  }
}

TEST_F(ExitDoor, readOnlyKindsWriteNothing) {
  // These kinds are known but have no file to hand back, so unlike an unknown number they must
  // pass without the error message.
  for (const auto& [kind, name] : std::vector<std::pair<int, std::string>>{
           {5, "CHAIN.TXT"}, {9, "GTUSER.BBS"}, {10, "DOOR32.SYS"}}) {
    put(name, "as the BBS left it\r\n");
    t.console.log.clear();
    t.ds.dropFileKind = static_cast<int16_t>(kind);
    t.ds.dropFilePath = name;
    ASSERT_EQ(exitWith("N"), 0);
    EXPECT_EQ(contents(name), "as the BBS left it\r\n");
    EXPECT_EQ(t.console.log, "");
  }
}

TEST_F(ExitDoor, doorSysIsWrittenBackWithTheMinutesLeftNow) {
  t.ds.dropFileKind = 3;
  t.ds.dropFilePath = "DOOR.SYS";
  t.ds.userName = "JOHN Q PUBLIC";
  t.ds.timeLeftMinutes = 47;
  ASSERT_EQ(exitWith("N"), 0);
  const std::string written = contents("DOOR.SYS");
  // One line end for each of the 52 lines of the file.
  EXPECT_EQ(occurrences(written, "\r\n"), 52u);
  EXPECT_NE(written.find("JOHN Q PUBLIC\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n47\r\n"), std::string::npos);
}

// The write goes to DOOR.SYS in the directory of USERINFO.DAT, and the door's own path must read
// as before afterwards. The directory is made as bbs but named BBS with a backslash, so the write
// also depends on DOS-style path matching.
TEST_F(ExitDoor, userInfoWritesOnlyTheDoorSysBesideItAndKeepsItsPath) {
  put("bbs/USERINFO.DAT", "untouched\r\n");
  t.ds.dropFileKind = 8;
  t.ds.dropFilePath = "BBS\\USERINFO.DAT";
  t.ds.userName = "JOHN Q PUBLIC";
  ASSERT_EQ(exitWith("N"), 0);
  EXPECT_NE(contents("bbs/DOOR.SYS").find("JOHN Q PUBLIC\r\n"), std::string::npos);
  EXPECT_EQ(contents("bbs/USERINFO.DAT"), "untouched\r\n");
  EXPECT_EQ(t.ds.dropFilePath, "BBS\\USERINFO.DAT");
  EXPECT_EQ(t.ds.savedDropFilePath, "BBS\\USERINFO.DAT");
}

// The write-back comes before the line is closed, so an error thrown there leaves the line open
// and the close count at 0.
TEST_F(ExitDoor, failedWriteBackIsAKitErrorAndTheLineStaysAsItIs) {
  t.ds.dropFileKind = 3;
  t.ds.dropFilePath = "NO_SUCH_DIR\\DOOR.SYS";
  try {
    door::exitDoor(t.kit, "N");
    FAIL() << "the exit ended normally";
  } catch (const errors::KitError& error) {
    EXPECT_NE(error.path().find("DOOR.SYS"), std::string::npos);
  } catch (const platform::ProgramEnd&) {
    FAIL() << "the exit ended normally";
  }
  EXPECT_EQ(t.line.closeCount, 0);
}

// A line whose carrier drops at the given send, as the driver would see it.
class DroppingLine : public testing_support::FakeLine {
 public:
  // Counted from 1. The default 0 drops nothing, because the counter is raised before it is
  // compared.
  int dropAtSend = 0;
  int sends = 0;
  void sendString(std::string_view bytes) override {
    // The carrier goes before the bytes are passed on, so the send that drops it is itself lost.
    if (++sends == dropAtSend) carrier = false;
    FakeLine::sendString(bytes);
  }
};

TEST_F(ExitDoor, carrierLostDuringTheFarewellWritesTheDropFileOnce) {
  // The farewell sends seven times; the carrier may go at any of them.
  for (int drop = 1; drop <= 7; ++drop) {
    testing_support::TestKit k;
    DroppingLine line;
    line.opened = true;
    line.dropAtSend = drop;
    // Same fakes as the kit's, except for the line. The output kit built on it is a new one, so
    // the handler and the event switch have to be set on that one.
    platform::Platform sys{k.clock, line, k.console, k.waiter, k.environment, k.shell, k.files};
    output::Kit kit{k.ds, sys};
    k.ds = t.ds;
    k.ds.dropFileKind = 0;  // its message shows each time the write-back step runs
    kit.carrierHandler = [&kit] { door::carrierLost(kit); };
    kit.carrierEventEnabled = true;

    ASSERT_EQ(endStatus([&] { door::exitDoor(kit, "Y"); }), 0) << drop;
    // One message means one write-back, although carrierLost begins its own exit while the first
    // is still in the farewell.
    EXPECT_EQ(occurrences(k.console.log, "Error writing System File!!"), 1u) << drop;
    EXPECT_EQ(k.waiter.pausedMs, 4000) << drop;
    EXPECT_EQ(occurrences(k.console.written, "Carrier lost ..."), 1u) << drop;
    EXPECT_EQ(line.closeCount, 1) << drop;
    EXPECT_FALSE(kit.carrierEventEnabled) << drop;
  }
}

// Dropping at the second send puts the loss before the write-back of the interrupted exit, so the
// file can come only from the exit that carrierLost makes.
TEST_F(ExitDoor, carrierLostDuringTheFarewellStillHandsTheDoorSysBack) {
  DroppingLine line;
  line.opened = true;
  line.dropAtSend = 2;
  platform::Platform sys{t.clock, line, t.console, t.waiter, t.environment, t.shell, t.files};
  output::Kit kit{t.ds, sys};
  kit.carrierHandler = [&kit] { door::carrierLost(kit); };
  kit.carrierEventEnabled = true;
  t.ds.dropFileKind = 3;
  t.ds.dropFilePath = "DOOR.SYS";
  t.ds.userName = "JOHN Q PUBLIC";

  ASSERT_EQ(endStatus([&] { door::exitDoor(kit, "Y"); }), 0);
  EXPECT_NE(contents("DOOR.SYS").find("\r\nJOHN Q PUBLIC\r\n"), std::string::npos);
  // only the first line end reached the caller
  EXPECT_EQ(line.sent, "\r\n");
}

TEST_F(ExitDoor, carrierLostShowsItLocallyOnlyAndExitsWithoutFarewell) {
  t.ds.bbsName = "Night Owl";
  t.line.carrier = false;
  EXPECT_EQ(endStatus([&] { door::carrierLost(t.kit); }), 0);
  // The second text starts where the first ends: column 20 plus the 16 characters of "Carrier lost
  // ..." is 36.
  EXPECT_NE(t.console.log.find("{move 10,20}\x1b[10;20f\x1b[1;31;40mCarrier lost ...\x1b[0m"
                               "{attr 15,0}{move 10,36}\x1b[10;36f\x1b[1;36;40m Loading Night "
                               "Owl\x1b[0m{attr 15,0}{nl}"),
            std::string::npos);
  EXPECT_EQ(t.line.sent.find("Carrier lost"), std::string::npos);
  EXPECT_EQ(t.line.sent.find("Thank you"), std::string::npos);
  EXPECT_EQ(t.console.written.find("Thank you"), std::string::npos);
  EXPECT_FALSE(t.kit.carrierEventEnabled);
  EXPECT_EQ(t.line.closeCount, 1);
}

// The message is for the sysop's screen, so the caller's colour setting must not matter to it and
// must read 0 again afterwards. The braces in the name check that it is shown as text and not
// taken as markup.
TEST_F(ExitDoor, carrierLostIsShownInColourWhateverTheCallersTerminal) {
  t.ds.bbsName = "Owl {BBS}";
  t.ds.ansiColor = 0;
  t.ds.ansiTerminal = 0;
  t.line.carrier = false;
  EXPECT_EQ(endStatus([&] { door::carrierLost(t.kit); }), 0);
  EXPECT_NE(t.console.log.find("\x1b[10;20f\x1b[1;31;40mCarrier lost ...\x1b[0m"),
            std::string::npos);
  EXPECT_NE(t.console.log.find("\x1b[1;36;40m Loading Owl {BBS}\x1b[0m"), std::string::npos);
  EXPECT_EQ(t.ds.ansiColor, 0);
}

// The display switch silences the message but not the exit itself: the line is still closed.
TEST_F(ExitDoor, carrierLostWithTheLocalDisplayOffShowsNothing) {
  t.ds.screenDisplayOn = 0;
  t.line.carrier = false;
  EXPECT_EQ(endStatus([&] { door::carrierLost(t.kit); }), 0);
  EXPECT_EQ(t.console.log, "");
  EXPECT_EQ(t.line.closeCount, 1);
}

TEST_F(ExitDoor, exitWithoutAnOpenLineClosesNothing) {
  t.line.opened = false;
  t.ds.localMode = 1;
  ASSERT_EQ(exitWith("N"), 0);
  EXPECT_EQ(t.line.closeCount, 0);
}

}  // namespace
