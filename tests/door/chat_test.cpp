/*
 * Drives sysop chat from inside door::getInput, which is how the chat starts when F10 arrives from
 * the local console. The tests queue sysop keys with press and schedule later events with after,
 * then make one blocking getInput call. The chat runs nested in that call, so once Escape closes
 * it, a later Enter from the caller is still needed to let getInput return. Results are read from
 * the bytes sent to the caller, the local console records and the shared door state.
 */
#include "door/chat.h"

#include <gtest/gtest.h>

#include <string>

#include "door/caller_session.h"
#include "door/input.h"
#include "support/text_bytes.h"

namespace {

using testing_support::CallerSession;
using testing_support::endsProgram;
using testing_support::extendedKey;
using testing_support::occurrences;
namespace keys = platform::keys;

// A difference below zero is taken as having crossed midnight and gains 1440: from 1438 to 3 gives
// -1435 + 1440 = 5. Equal times must give 0, not a whole day.
TEST(MinutesBetween, CountsAcrossMidnight) {
  struct Case {
    int from, to, minutes;
  } cases[] = {{600, 605, 5}, {1438, 3, 5}, {10, 10, 0}, {0, 1439, 1439}, {1439, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(door::minutesBetween(c.from, c.to), c.minutes);
}

// The delays count from the moment they are registered, here all at 0, so Escape falls at
// 14:05:05. Chat from 14:03 to 14:05 is 2 minutes, booked as -2, and the time left stays at 60.
TEST(Chat, BothSidesTypeUntilTheSysopsEscapeAndTheTimeIsGivenBack) {
  CallerSession s;
  s.ds.ansiTerminal = -1;
  s.clock.set(14, 3, 0);
  s.press({extendedKey(keys::kF10)});
  s.after(1000, [&] {
    EXPECT_EQ(s.ds.chatActive, 1);
    s.line.type("hi\r");
  });
  // The caller's Enter after "hi" moves the shared cursor from row 3 to row 4, which is where the
  // sysop's first letter is expected.
  s.after(2000, [&] { s.press({"y", "o", "\r"}); });
  s.after(125000, [&] { s.press({"\x1b"}); });
  // Typed after the chat has closed, so it belongs to the interrupted prompt. The final inputText
  // of "x" also proves that no chat text leaked into the field.
  s.after(126000, [&] { s.line.type("x\r"); });
  door::getInput(s.kit, 0, 0, 15, 0);

  const std::string& sent = s.line.sent;
  const size_t active = sent.find("Sysop CHAT active at 14:03");
  const size_t caller = sent.find("\x1b[3;1f\x1b[1;32;40mh\x1b[0m");
  const size_t sysop = sent.find("\x1b[4;1f\x1b[1;32;40my\x1b[0m");
  const size_t ended = sent.find("Sysop CHAT ended at 14:05");
  ASSERT_NE(active, std::string::npos) << sent;
  ASSERT_NE(caller, std::string::npos) << sent;
  ASSERT_NE(sysop, std::string::npos) << sent;
  ASSERT_NE(ended, std::string::npos) << sent;
  EXPECT_LT(active, caller);
  EXPECT_LT(caller, sysop);
  EXPECT_LT(sysop, ended);
  EXPECT_NE(s.console.written.find("\x1b[1;32;40mh"), std::string::npos);

  EXPECT_EQ(s.ds.timeAdjustMinutes, -2);
  EXPECT_EQ(s.ds.timeLeftMinutes, 60);
  EXPECT_EQ(s.ds.chatActive, 0);
  EXPECT_EQ(s.ds.screenDisplayOn, -1);
  EXPECT_EQ(s.ds.inputText, "x");
}

// 290 seconds after 23:58:30 is 00:03:20, so the chat runs from minute 1438 to minute 3 and gives
// back 5 minutes. The door start and logon minutes are moved as well, to agree with the new clock.
TEST(Chat, ChatAcrossMidnightGivesTimeBack) {
  CallerSession s;
  s.clock.set(23, 58, 30);
  s.ds.doorStartMinuteOfDay = 23 * 60 + 58;
  s.ds.logonMinuteOfDay = 23 * 60 + 50;
  s.press({extendedKey(keys::kF10)});
  s.after(150000, [&] { s.line.type("still here\r"); });
  s.after(290000, [&] { s.press({"\x1b"}); });
  s.after(291000, [&] { s.line.type("\r"); });
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_NE(s.line.sent.find("Sysop CHAT ended at 00:03"), std::string::npos);
  EXPECT_EQ(s.ds.timeAdjustMinutes, -5);
}

TEST(Chat, EscapeFromTheCallerDoesNotEndIt) {
  CallerSession s;
  s.press({extendedKey(keys::kF10)});
  s.after(1000, [&] {
    s.line.type(
        "\x1b"
        "ok\r");
  });
  s.after(3000, [&] { s.press({"\x1b"}); });
  s.after(4000, [&] { s.line.type("\r"); });
  door::getInput(s.kit, 0, 0, 15, 0);
  const size_t ok = s.line.sent.find("ok\r\n");
  const size_t ended = s.line.sent.find("Sysop CHAT ended");
  ASSERT_NE(ok, std::string::npos);
  ASSERT_NE(ended, std::string::npos);
  EXPECT_LT(ok, ended);
  // This terminal is plain, so the door has no escape sequences of its own to send. An escape byte
  // here could come just from echoing the caller's key.
  EXPECT_EQ(s.line.sent.find('\x1b'), std::string::npos);
}

// The chat lasts about two seconds within 14:03 and so gives back 0 minutes. The -5 therefore
// comes from the Up key alone, which shows that it was handled during the chat.
TEST(Chat, OtherSysopKeysWorkInsideChatButF10IsIgnored) {
  CallerSession s;
  s.press({extendedKey(keys::kF10)});
  s.after(1000, [&] { s.press({extendedKey(keys::kF10), extendedKey(keys::kUp)}); });
  s.after(2000, [&] { s.press({"\x1b"}); });
  s.after(3000, [&] { s.line.type("\r"); });
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(occurrences(s.line.sent, "Sysop CHAT active"), 1u);
  EXPECT_EQ(occurrences(s.line.sent, "Sysop CHAT ended"), 1u);
  EXPECT_EQ(s.ds.timeAdjustMinutes, -5);
}

// Chat forces the display on while it runs and restores the earlier 0 afterwards. The console
// records are emptied after the chat, so the last check sees just the echo of "q", which must stay
// off the local screen.
TEST(Chat, ShownLocallyWithTheDisplayOffAndSwitchedOffAgainAfter) {
  CallerSession s;
  s.ds.screenDisplayOn = 0;
  s.press({extendedKey(keys::kF10)});
  s.after(1000, [&] {
    EXPECT_EQ(s.ds.screenDisplayOn, -1);
    s.press({"\x1b"});
  });
  s.after(2000, [&] {
    s.console.log.clear();
    s.console.written.clear();
    s.line.type("q\r");
  });
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.screenDisplayOn, 0);
  EXPECT_EQ(s.ds.inputText, "q");
  EXPECT_EQ(s.console.written, "");
}

TEST(Chat, LocalDisplayGoesBackToPlainAndClearedWhenItWasOff) {
  CallerSession s;
  s.ds.screenDisplayOn = 0;
  // Both keys are queued at once, so the chat opens and closes before the check at 1000 ms.
  s.press({extendedKey(keys::kF10), "\x1b"});
  s.after(1000, [&] {
    EXPECT_NE(s.console.written.find("Sysop CHAT ended at"), std::string::npos);
    const std::string tail = "{attr 7,0}{window 1,25}{clear}";
    // The last match is the clearing done when the chat closes. No line end may follow it, or the
    // cleared screen would not be left as it was.
    const size_t at = s.console.log.rfind(tail);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(s.console.log.find("{nl}", at), std::string::npos);
    s.line.type("\r");
  });
  door::getInput(s.kit, 0, 0, 15, 0);
}

TEST(Chat, LostCarrierEndsTheDoorFromInsideChat) {
  CallerSession s;
  s.press({extendedKey(keys::kF10)});
  s.after(1000, [&] { s.line.carrier = false; });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 0, 0, 15, 0); }));
  // The flag is still set because the program ended by an exception thrown through the running
  // chat, not after an orderly close.
  EXPECT_EQ(s.ds.chatActive, 1);
}

}  // namespace
