/*
 * Presses the sysop's special keys in a simulated caller session and checks the door's state, the
 * local screen and the bytes sent to the caller. Keys are queued first and then read by
 * door::getInput, so whatever must happen during the wait has to be scheduled before that call.
 * Two tests skip the input loop and hand a key word straight to door::runSysopKey. Where a key
 * should end the visit, the call is wrapped in endsProgram.
 */
#include "door/sysop_keys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "door/caller_session.h"
#include "door/input.h"

namespace {

using testing_support::CallerSession;
using testing_support::endsProgram;
using testing_support::extendedKey;
namespace keys = platform::keys;

// The sysop presses the keys while the door waits for a line; Enter from the caller ends it.
void pressDuringInput(CallerSession& s, std::initializer_list<std::string> pressed) {
  s.press(pressed);
  // Scheduled before getInput, because that call holds the test until the line is ended. The delay
  // lets the queued keys be handled first.
  s.after(1000, [&s] { s.line.type("\r"); });
  door::getInput(s.kit, 0, 0, 15, 0);
}

// The adjustment counts minutes taken away, so a gift is negative: three presses make 3 x -5 =
// -15, and the time left rises from 60 to 75. The status row must already show the new figure,
// right-aligned in three columns.
TEST(SysopKeys, UpArrowGivesFiveMinutesEachTimeAtOnce) {
  CallerSession s;
  const std::string up = extendedKey(keys::kUp);
  pressDuringInput(s, {up, up, up});
  EXPECT_EQ(s.ds.timeAdjustMinutes, -15);
  EXPECT_EQ(s.ds.timeLeftMinutes, 75);
  EXPECT_EQ(s.console.at(25, 71, 3), " 75");
}

TEST(SysopKeys, DownArrowTakesFiveMinutesAndCanEndTheVisit) {
  CallerSession s;
  pressDuringInput(s, {extendedKey(keys::kDown)});
  EXPECT_EQ(s.ds.timeAdjustMinutes, 5);
  EXPECT_EQ(s.ds.timeLeftMinutes, 55);

  CallerSession shortOfTime;
  // Six minutes less five leaves one, and one minute left already ends the visit.
  shortOfTime.ds.minutesLeft = 6;
  shortOfTime.ds.timeLeftMinutes = 6;
  EXPECT_TRUE(endsProgram([&] { pressDuringInput(shortOfTime, {extendedKey(keys::kDown)}); }));
  EXPECT_NE(shortOfTime.line.sent.find("Sorry, but your time has expired!"), std::string::npos);
}

TEST(SysopKeys, SideArrowsChangeTheSecurityLevel) {
  CallerSession s;
  s.ds.securityLevel = 20;
  pressDuringInput(s,
                   {extendedKey(keys::kLeft), extendedKey(keys::kLeft), extendedKey(keys::kRight)});
  EXPECT_EQ(s.ds.securityLevel, 19);
  EXPECT_NE(s.console.at(25, 1, 80).find("=19"), std::string::npos);
}

TEST(SysopKeys, HomeSwitchesBetweenLegendAndStatusLine) {
  CallerSession s;
  pressDuringInput(s, {extendedKey(keys::kHome)});
  EXPECT_EQ(s.ds.statusHelpShown, 1);
  EXPECT_NE(s.console.at(25, 1, 80).find("F10=Chat"), std::string::npos);
  pressDuringInput(s, {extendedKey(keys::kHome)});
  EXPECT_EQ(s.ds.statusHelpShown, 0);
}

TEST(SysopKeys, FlagKeysToggleAndShowTheLegendWithTheNewSetting) {
  // On is stored as -1 and off as 0. The case that starts at 1 ends at -1, so the toggle must not
  // treat every non-zero value as on.
  struct Case {
    char scan;
    int16_t dropfiles::DoorState::*flag;
    int16_t before;
    int16_t after;
  } cases[] = {
      {keys::kF3, &dropfiles::DoorState::printerOn, 0, -1},
      {keys::kF3, &dropfiles::DoorState::printerOn, -1, 0},
      {keys::kF4, &dropfiles::DoorState::pageBellOn, 0, -1},
      {keys::kF4, &dropfiles::DoorState::pageBellOn, 1, -1},
      {keys::kF7, &dropfiles::DoorState::callerAlarmOn, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scan));
    CallerSession s;
    s.ds.*c.flag = c.before;
    // The legend is already up, so a flag key that switched it the way Home does would leave 0
    // here.
    s.ds.statusHelpShown = 1;
    pressDuringInput(s, {extendedKey(c.scan)});
    EXPECT_EQ(s.ds.*c.flag, c.after);
    EXPECT_EQ(s.ds.statusHelpShown, 1);
  }
}

TEST(SysopKeys, F5RunsTheShellWithTheConsoleHandedOver) {
  CallerSession s;
  int suspendsDuring = -1, resumesDuring = -1;
  std::string sentBefore;
  // Runs in place of the shell, so the counts and the sent text are caught at the moment of the
  // hand-over: the console suspended once and not yet resumed.
  s.shell.onRun = [&] {
    suspendsDuring = s.console.suspends;
    resumesDuring = s.console.resumes;
    sentBefore = s.line.sent;
    // Ten minutes in the shell: longer than the keyboard time-out.
    s.clock.advanceMs(600000);
  };
  pressDuringInput(s, {extendedKey(keys::kF5)});
  EXPECT_EQ(s.shell.runs, 1);
  EXPECT_EQ(suspendsDuring, 1);
  EXPECT_EQ(resumesDuring, 0);
  EXPECT_EQ(s.console.resumes, 1);
  EXPECT_NE(sentBefore.find("Sysop has exited to DOS ..."), std::string::npos);
  EXPECT_NE(s.console.log.find("{window 1,25}{clear}"), std::string::npos);
  // sentBefore is the start of everything sent, so an index beyond its length proves this text
  // went out after the shell returned.
  const size_t back = s.line.sent.find("I'm back. Thanks for waiting!");
  ASSERT_NE(back, std::string::npos);
  EXPECT_GT(back, sentBefore.size());
  EXPECT_NE(s.line.sent.find("Press ENTER to continue", back), std::string::npos);
  EXPECT_EQ(s.ds.inputText, "");
}

// Whatever granted the sysop keys, the shell needs a keyboard that is not the caller's.
TEST(SysopKeys, F5RunsNoShellWhereTheCallersBytesReachTheConsole) {
  // The first three cases each hold one reason for refusal: the caller on standard I/O, a port
  // that shares it, or a console that is not interactive.
  struct Case {
    const char* name;
    bool lineOpen;
    bool standardIo;
    bool sharesStdio;
    bool interactive;
    int runs;
  } cases[] = {
      {"callerOnStandardIo", true, true, false, true, 0},
      {"portIsStandardInput", true, false, true, true, 0},
      {"keyboardIsNoTerminal", true, false, false, false, 0},
      {"callerOnALineOfItsOwn", true, false, false, true, 1},
      {"localGameAtTheConsole", false, false, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    s.line.opened = c.lineOpen;
    s.line.standardIo = c.standardIo;
    s.line.sharesStdio = c.sharesStdio;
    s.console.isInteractive = c.interactive;
    door::runSysopKey(s.kit, 0x3F00);
    EXPECT_EQ(s.shell.runs, c.runs);
    // The notice must appear exactly when the shell ran, so a refusal never announces that the
    // sysop has left.
    EXPECT_EQ(s.console.written.find("Sysop has exited") != std::string::npos, c.runs == 1);
  }
}

TEST(SysopKeys, F8SendsTheCallerBackWithTheFarewell) {
  CallerSession s;
  s.ds.programName = "Sprizzle";
  EXPECT_TRUE(endsProgram([&] { pressDuringInput(s, {extendedKey(keys::kF8)}); }));
  EXPECT_NE(s.line.sent.find("Thank you for using"), std::string::npos);
}

TEST(SysopKeys, F9SwitchesTheLocalDisplayOffAndOn) {
  CallerSession s;
  s.ds.userName = "Jo Caller";
  // The first F9 blanks the display before the letter comes. The callback looks at the dark
  // screen, then presses F9 and Enter, so the display is back on before the line ends.
  s.press({extendedKey(keys::kF9), "a"});
  s.after(1000, [&] {
    EXPECT_EQ(s.ds.screenDisplayOn, 0);
    EXPECT_FALSE(s.console.cursorVisible);
    EXPECT_EQ(s.console.written.find('a'), std::string::npos);
    s.press({extendedKey(keys::kF9), "\r"});
  });
  // The log keeps console calls in order, so one search for the joined text checks the sequence as
  // well as the steps.
  const std::string offSteps = "{window 1,25}{attr 7,0}{move 1,1}{cursor off}{clear}";
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_NE(s.console.log.find(offSteps), std::string::npos) << s.console.log;
  EXPECT_EQ(s.ds.inputText, "a");
  EXPECT_EQ(s.line.sent, "a\r\n");
  EXPECT_EQ(s.ds.screenDisplayOn, -1);
  EXPECT_TRUE(s.console.cursorVisible);
  EXPECT_EQ(s.console.windowBottom, 23);
  EXPECT_NE(s.console.at(24, 1, 80).find("Jo Caller"), std::string::npos);
}

TEST(SysopKeys, AltXAndAltNSwitchTheFlagOnlyForPcboardKinds) {
  const std::string altX = extendedKey(keys::kAltX), altN = extendedKey(keys::kAltN);
  // Kinds 1 and 2 react: the same key twice gives a blank, and the other key replaces the letter.
  // For kinds 3, 9 and 0 the starting question mark stays.
  struct Case {
    int16_t kind;
    std::initializer_list<std::string> pressed;
    std::string flag;
  } cases[] = {
      {1, {altX}, "X"},       {2, {altX, altX}, " "}, {1, {altX, altN}, "N"},
      {2, {altN, altN}, " "}, {1, {altN, altX}, "X"}, {3, {altX}, "?"},
      {9, {altN}, "?"},       {0, {altN}, "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CallerSession s;
    s.ds.dropFileKind = c.kind;
    s.ds.sysopFlagText = "?";
    pressDuringInput(s, c.pressed);
    EXPECT_EQ(s.ds.sysopFlagText, c.flag);
  }
}

TEST(SysopKeys, FlagIsRedrawnOnTheStatusLine) {
  CallerSession s;
  s.ds.dropFileKind = 1;
  s.ds.sysopFlagText = " ";
  pressDuringInput(s, {extendedKey(keys::kAltX)});
  EXPECT_EQ(s.console.at(24, 74, 1), "X");
}

TEST(SysopKeys, NoneActsWithoutTheSysopsRightButOrdinaryKeysStillType) {
  const char scans[] = {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kHome,
                        keys::kF3, keys::kF4,   keys::kF5,   keys::kF7,    keys::kF8,
                        keys::kF9, keys::kF10,  keys::kAltX, keys::kAltN};
  for (char scan : scans) {
    SCOPED_TRACE(static_cast<int>(scan));
    CallerSession s;
    s.ds.sysopKeysAllowed = 0;
    // These values are set so that the Alt keys and side arrows would leave a visible change if
    // they were let through.
    s.ds.dropFileKind = 1;
    s.ds.sysopFlagText = " ";
    s.ds.securityLevel = 20;
    EXPECT_FALSE(endsProgram([&] { pressDuringInput(s, {extendedKey(scan), "a"}); }));
    EXPECT_EQ(s.ds.inputText, "a");
    EXPECT_EQ(s.line.sent, "a\r\n");
    EXPECT_EQ(s.ds.timeAdjustMinutes, 0);
    EXPECT_EQ(s.ds.securityLevel, 20);
    EXPECT_EQ(s.ds.statusHelpShown, 0);
    EXPECT_EQ(s.ds.printerOn, 0);
    EXPECT_EQ(s.ds.pageBellOn, 0);
    EXPECT_EQ(s.ds.callerAlarmOn, 0);
    EXPECT_EQ(s.ds.screenDisplayOn, -1);
    EXPECT_EQ(s.ds.sysopFlagText, " ");
    EXPECT_EQ(s.shell.runs, 0);
    EXPECT_EQ(s.console.written.find("CHAT"), std::string::npos);
  }
}

TEST(SysopKeys, RunSysopKeyChecksTheRightItself) {
  CallerSession s;
  s.ds.sysopKeysAllowed = 0;
  door::runSysopKey(s.kit, 0x4800);
  EXPECT_EQ(s.ds.timeAdjustMinutes, 0);
  s.ds.sysopKeysAllowed = 1;
  // The same key word now works, so the first call was refused for the missing right and not for
  // an unknown key.
  door::runSysopKey(s.kit, 0x4800);
  EXPECT_EQ(s.ds.timeAdjustMinutes, -5);
}

TEST(SysopKeys, OtherKeysAndEscapeOutsideChatDoNothing) {
  CallerSession s;
  s.ds.securityLevel = 20;
  // Escape and backspace come before any letter, so there is no chat to leave and nothing to
  // delete; only the b may reach the input.
  pressDuringInput(
      s, {extendedKey(keys::kF1), extendedKey(0x40), extendedKey(0x49), "\x1b", "\x08", "b"});
  EXPECT_EQ(s.ds.inputText, "b");
  EXPECT_EQ(s.ds.timeAdjustMinutes, 0);
  EXPECT_EQ(s.ds.securityLevel, 20);
  EXPECT_EQ(s.ds.statusHelpShown, 0);
  EXPECT_EQ(s.ds.screenDisplayOn, -1);
  EXPECT_EQ(s.shell.runs, 0);
}

}  // namespace
