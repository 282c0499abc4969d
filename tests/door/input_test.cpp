/*
 * Feeds scripted keys to the door's input loop, its key decoder and its terminal detection, and
 * checks the text kept, the bytes sent, the local screen and the time used. Caller bytes are
 * queued with line.type, sysop keys with press, and after schedules an action on the fake clock
 * that runs while the door waits, so minutes pass without real delay. The clock starts at 14:03:22
 * unless a test sets it, and the expected end times count from there. getInput returns its answer
 * and also leaves it in ds.inputText, where a time-out reads as "-1".
 */
#include "door/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door/caller_session.h"

namespace {

using testing_support::CallerSession;
using testing_support::endsProgram;
using testing_support::extendedKey;

// The first byte is the low half and the second the high half: "ab" gives 0x61 + 0x62 * 256 =
// 0x6261, and an extended key, whose first byte is 0, gives its scan code times 256. Byte 0xFF
// must come out as 255, so a signed char may not be widened as it is. The code is also left in
// ds.lastKeyCode.
TEST(KeyCodeOf, ReadsTheKeyAsLittleEndianWord) {
  struct Case {
    std::string key;
    int code;
  } cases[] = {
      {"", 0},
      {"a", 'a'},
      {"\x1b", 0x1B},
      {"\x7f", 0x7F},
      {std::string(1, '\xff'), 0xFF},
      {extendedKey(platform::keys::kUp), 0x4800},
      {extendedKey(platform::keys::kF10), 0x4400},
      {extendedKey(platform::keys::kAltX), 0x2D00},
      {"ab", 'a' | ('b' << 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CallerSession s;
    EXPECT_EQ(door::keyCodeOf(s.kit, c.key), c.code);
    EXPECT_EQ(s.ds.lastKeyCode, c.code);
  }
}

TEST(GetInput, EnterOnEmptyLineGivesEmptyTextAndOneLineEnd) {
  CallerSession s;
  s.line.type("\r");
  // The numbers after the kit are the longest input, the time-out in seconds, and the text and
  // background colours. A length of 0 sets no limit, and a time-out of 0 leaves just the keyboard
  // time-out running.
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "");
  EXPECT_EQ(s.line.sent, "\r\n");
  EXPECT_EQ(s.ds.cursorRow, 2);
  EXPECT_EQ(s.ds.cursorColumn, 1);
}

TEST(GetInput, CallerKeysAreEchoedToBothScreensAndKept) {
  CallerSession s;
  s.line.type("Hi 5\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "Hi 5");
  EXPECT_EQ(s.line.sent, "Hi 5\r\n");
  EXPECT_NE(s.console.written.find("Hi 5"), std::string::npos);
}

TEST(GetInput, EchoUsesTheCallersColoursAndShowsMarkupAsTyped) {
  CallerSession s;
  s.ds.ansiTerminal = -1;
  s.line.type("{\r");
  door::getInput(s.kit, 0, 0, 1, 7);
  EXPECT_EQ(s.ds.inputText, "{");
  // Colours 1 on 7 become the ANSI codes 34 and 47. The brace would open markup if the echo went
  // through the markup reader, so it has to arrive as typed.
  EXPECT_EQ(s.line.sent, "\x1b[1;1f\x1b[0;34;47m{\x1b[0m\r\n");
}

// No Enter is needed once the field is full. The byte behind it must stay queued, because the next
// prompt is the one to read it.
TEST(GetInput, FullFieldEndsTheInputAndLeavesLaterBytesWaiting) {
  CallerSession s;
  s.line.type("xy");
  door::getInput(s.kit, 1, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "x");
  EXPECT_EQ(s.line.sent, "x\r\n");
  ASSERT_EQ(s.line.incoming.size(), 1u);
  EXPECT_EQ(s.line.incoming.front(), 'y');
}

TEST(GetInput, FieldOfFiveEndsAtTheFifthCharacter) {
  CallerSession s;
  s.line.type("123456");
  door::getInput(s.kit, 5, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "12345");
}

// With a length of 1 the letter ends the input by filling the field and the carriage return ends
// it as Enter, so both ways out are covered. The flag holds for one input and must be 0
// afterwards.
TEST(GetInput, SuppressedLineEndIsSkippedOnceAndReset) {
  for (const char* typed : {"x", "\r"}) {
    SCOPED_TRACE(typed);
    CallerSession s;
    s.ds.suppressInputNewLine = 1;
    s.line.type(typed);
    door::getInput(s.kit, 1, 0, 15, 0);
    EXPECT_EQ(s.line.sent.find("\r\n"), std::string::npos);
    EXPECT_EQ(s.ds.suppressInputNewLine, 0);
  }
}

TEST(GetInput, KeyClassesDecideWhatIsKept) {
  struct Case {
    const char* name;
    // Some literals are split because a hex escape takes in every hex digit that follows, here the
    // b or d. The zero byte needs an explicit length, since a plain literal would end at it.
    std::string typed;
    std::string kept;
  } cases[] = {
      {"bytes above 127 are ignored",
       "\x80\xc3\xff"
       "b\r",
       "b"},
      {"a byte 0 is ignored", std::string("\0c\r", 3), "c"},
      {"control characters are ignored",
       "\x01\x07\t\x1b\x1a"
       "d\r",
       "d"},
      {"blank and tilde are printable", " ~\r", " ~"},
      {"an F-key sequence from the line is dropped whole", "\x1b[21~\r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    s.line.type(c.typed);
    door::getInput(s.kit, 0, 0, 15, 0);
    EXPECT_EQ(s.ds.inputText, c.kept);
    // What is not kept is not echoed either, so the caller's screen agrees with the text.
    EXPECT_EQ(s.line.sent, c.kept + "\r\n");
  }
}

// The session allows sysop keys, so a caller's F10, Home or arrow sequence would act if it were
// turned into the matching local key. Chat, time adjustment and display must all keep their
// starting values.
TEST(GetInput, RemoteEscapeSequencesNeverActAsSysopKeys) {
  CallerSession s;
  s.line.type("\x1b[21~\x1bOH\x1b[A\x1b\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.chatActive, 0);
  EXPECT_EQ(s.ds.timeAdjustMinutes, 0);
  EXPECT_EQ(s.ds.screenDisplayOn, -1);
  EXPECT_EQ(s.line.sent.find("CHAT"), std::string::npos);
  EXPECT_EQ(s.ds.inputText, "");
}

// Each sequence has to be consumed to its last byte: from the one with parameters, neither the 1
// nor the 5 may end up in the text, while the 3 right after it must.
TEST(GetInput, CallerSequencesBetweenTypedKeysLeaveOnlyTheKeys) {
  CallerSession s;
  s.line.type("1\x1b[D2\x1bOC\x1b[1;5A3\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "123");
  EXPECT_EQ(s.line.sent, "123\r\n");
}

TEST(GetInput, DelFromTheCallerIsBackspace) {
  CallerSession s;
  s.line.type(
      "2\x7f"
      "5\r");
  door::getInput(s.kit, 6, 0, 1, 7);
  EXPECT_EQ(s.ds.inputText, "5");
  // An erase is three bytes: back one cell, a blank over the character, back again.
  EXPECT_EQ(s.line.sent, "2\b \b5\r\n");
}

// One prompt followed by a second. maxLength belongs to the first; the second takes up to six
// characters. An empty next means that a left-over Enter answered the second prompt.
struct AfterAField {
  const char* name;
  int maxLength;
  std::string typed;       // at once
  int64_t laterMs;         // then, this much later ...
  std::string typedLater;  // ... this
  std::string next;        // what the next prompt takes
};

// Makes a failed case print its name instead of the raw bytes of the struct.
void PrintTo(const AfterAField& c, std::ostream* out) { *out << c.name; }

class EnterAfterAFullField : public ::testing::TestWithParam<AfterAField> {};

// A caller often presses Enter out of habit after the last character of a full field. That Enter
// is dropped if it comes within 1000 ms and before any other key; otherwise it counts as the
// answer to the next prompt.
TEST_P(EnterAfterAFullField, belongsToTheFieldOnlyRightAfterIt) {
  const AfterAField& c = GetParam();
  CallerSession s;
  s.line.type(c.typed);
  // The first field fills without waiting, so the delay counted from here is also the age of the
  // swallow window: 1000 ms is still inside, 1001 is not.
  if (!c.typedLater.empty()) s.after(c.laterMs, [&] { s.line.type(c.typedLater); });
  door::getInput(s.kit, c.maxLength, 0, 1, 7);
  door::getInput(s.kit, 6, 0, 1, 7);
  EXPECT_EQ(s.ds.inputText, c.next);
}

// The explicit length 9 is five digits, CR, NUL, 7 and CR. That literal is split because \0
// directly followed by 7 would be read as a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterAfterAFullField,
    ::testing::Values(
        AfterAField{"crIsSwallowed", 5, "12345\r7\r", 0, "", "7"},
        AfterAField{"crLfIsSwallowed", 5, "12345\r\n7\r", 0, "", "7"},
        AfterAField{"crNulIsSwallowed", 5,
                    std::string("12345\r\0"
                                "7\r",
                                9),
                    0, "", "7"},
        AfterAField{"crJustInsideTheWindowIsSwallowed", 5, "12345", 1000, "\r7\r", "7"},
        AfterAField{"crAfterTheWindowAnswersTheNextPrompt", 5, "12345", 1001, "\r", ""},
        AfterAField{"onlyOneCrIsSwallowed", 5, "12345\r\r", 0, "", ""},
        AfterAField{"aKeyBeforeTheCrEndsTheWindow", 5, "12345\b\r", 0, "", ""},
        AfterAField{"sequenceBeforeTheCrLeavesTheWindowOpen", 5, "12345\x1b[A\r7\r", 0, "", "7"},
        AfterAField{"aHotKeyIsNoField", 1, "Y\r", 0, "", ""},
        AfterAField{"aFieldEndedByEnterSwallowsNothing", 5, "123\r\r", 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetInput, EnterAfterAFullFieldAtTheLocalKeyboardIsSwallowedToo) {
  CallerSession s;
  s.ds.localMode = 1;
  s.press({"1", "2", "\r", "3", "\r"});
  door::getInput(s.kit, 2, 0, 15, 0);
  door::getInput(s.kit, 2, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "3");
}

// Sysop keys are switched off so that F1 starts nothing; what remains to be seen is that it leaves
// no trace in the text or the echo.
TEST(GetInput, LocalKeysTypeIntoTheInputAndExtendedKeysAreNotStored) {
  CallerSession s;
  s.ds.sysopKeysAllowed = 0;
  s.press({"o", extendedKey(platform::keys::kF1), "k", "\r"});
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "ok");
  EXPECT_EQ(s.line.sent, "ok\r\n");
}

// One pass reads both sides but keeps a single key. The caller's r is read and lost to the local
// l, and the carriage return in the next pass ends the input.
TEST(GetInput, LocalKeyWinsWhenBothSidesTypeInTheSamePass) {
  CallerSession s;
  s.line.type("r\r");
  s.press({"l"});
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "l");
}

// An extended key has no character to store, so it does not push out the caller's byte read in the
// same pass.
TEST(GetInput, CallerByteIsTakenBesideALocalExtendedKey) {
  CallerSession s;
  s.ds.sysopKeysAllowed = 0;
  s.line.type("r\r");
  s.press({extendedKey(platform::keys::kF1)});
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "r");
}

TEST(GetInput, BackspaceWithDisplayOnErasesLocallyAndAtTheCaller) {
  CallerSession s;
  s.line.type("ab\bc\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "ac");
  EXPECT_EQ(s.line.sent, "ab\b \bc\r\n");
  // After "ab" the cursor stands in column 3, so the erase goes to column 2 and draws a blank
  // there.
  EXPECT_NE(s.console.log.find("{move 1,2}{glyphs  }"), std::string::npos) << s.console.log;
}

TEST(GetInput, BackspaceMovesTheCursorModelBackOneCell) {
  for (int display : {-1, 0}) {
    SCOPED_TRACE(display);
    CallerSession s;
    s.ds.screenDisplayOn = static_cast<int16_t>(display);
    // From column 10 the two letters lead to 12 and the backspace back to 11. The later Enter has
    // its line end suppressed, as that would reset the column before it could be checked.
    s.ds.cursorColumn = 10;
    s.line.type("ab\b");
    s.after(1000, [&] { s.line.type("\r"); });
    s.ds.suppressInputNewLine = 1;
    door::getInput(s.kit, 0, 0, 15, 0);
    EXPECT_EQ(s.ds.inputText, "a");
    EXPECT_EQ(s.ds.cursorColumn, 11);
  }
}

// With the display off there is no local erase to move the cursor model, yet it must still step
// back. The c is sent to column 2; a model left behind would place it in column 3, one cell to the
// right of the caller's cursor.
TEST(GetInput, BackspaceWithDisplayOffKeepsTheNextEchoWhereTheCallersCursorIs) {
  CallerSession s;
  s.ds.screenDisplayOn = 0;
  s.ds.ansiTerminal = -1;
  s.ds.ansiColor = 0;
  s.line.type("ab\bc\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "ac");
  EXPECT_NE(s.line.sent.find("\b \b\x1b[1;2fc"), std::string::npos) << s.line.sent;
  EXPECT_EQ(s.console.written, "");
}

// Sending the erase here would wipe out the last character of the prompt in front of the input.
TEST(GetInput, BackspaceOnEmptyInputDoesNothing) {
  CallerSession s;
  s.line.type("\b\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "");
  EXPECT_EQ(s.line.sent, "\r\n");
}

TEST(GetInput, LocalModeReadsOnlyTheKeyboardAndSendsNothing) {
  CallerSession s;
  s.ds.localMode = 1;
  s.ds.connectSpeedText = "LOCAL";
  s.line.type("zz\r");
  s.press({"a", "b", "\b", "\r"});
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "a");
  EXPECT_EQ(s.line.sent, "");
  // The caller's three bytes are still queued, so local mode does not even read them.
  EXPECT_EQ(s.line.incoming.size(), 3u);
}

TEST(GetInput, WordReachingColumn80MovesToTheNextLine) {
  CallerSession s;
  s.ds.suppressInputNewLine = 1;
  // 75 letters, a blank and "abc" make 79 characters, which bring the cursor from column 1 to
  // column 80. The word is then moved down and the call returns without an Enter, leaving "def"
  // for the next one.
  const std::string typed = std::string(75, 'x') + " abc";
  s.line.type(typed + "def");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, typed);
  // A plain terminal cannot be positioned, so the three blanks follow the word instead of covering
  // it.
  EXPECT_EQ(s.line.sent, typed + "   \r\nabc");
  EXPECT_EQ(s.ds.cursorRow, 2);
  EXPECT_EQ(s.ds.cursorColumn, 4);
  // The wrap sends its own line end and does not use up the request to suppress the one after the
  // input.
  EXPECT_EQ(s.ds.suppressInputNewLine, 1);
  EXPECT_EQ(s.line.incoming.size(), 3u);
}

TEST(GetInput, WrappedWordIsErasedAndRedrawnAtExplicitPositions) {
  CallerSession s;
  s.ds.ansiTerminal = -1;
  s.ds.ansiColor = 0;
  s.ds.cursorRow = 5;
  s.ds.cursorColumn = 70;
  s.line.type("one two ab");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "one two ab");
  // Ten characters from column 70 reach column 80, with "ab" in 78 and 79. Two blanks cover those
  // cells on row 5 before the word is drawn again at the start of row 6.
  const std::string tail = "\x1b[5;78f  \x1b[0m\r\n\x1b[6;1fab\x1b[0m";
  ASSERT_GE(s.line.sent.size(), tail.size());
  EXPECT_EQ(s.line.sent.substr(s.line.sent.size() - tail.size()), tail);
  EXPECT_NE(s.console.written.find("\x1b[5;78f  \x1b[0m"), std::string::npos);
}

// Without a blank there is no word to carry over, so the input runs on until Enter and the cursor
// model still ends on row 2.
TEST(GetInput, LineWithoutBlankGoesOnPastColumn80) {
  CallerSession s;
  const std::string typed(85, 'w');
  s.line.type(typed + "\r");
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, typed);
  EXPECT_EQ(s.ds.cursorRow, 2);
}

// text and inputText differ when the time runs out: the returned text is empty while the record
// holds "-1". A typed "-1" gives the same record but leaves timedOut false.
struct ReturnedCase {
  const char* name;
  const char* typed;
  int maxLength;
  int timeoutSeconds;
  const char* text;
  bool timedOut;
  const char* inputText;  // what the record holds after the call
};

// The answer comes back from the call; a caller who types "-1" is told apart from a time-out,
// which the record alone cannot do.
TEST(GetInput, returnsWhatWasTypedAndWhetherTheTimeRanOut) {
  const std::vector<ReturnedCase> cases = {
      {"line", "Hi 5\r", 0, 0, "Hi 5", false, "Hi 5"},
      {"full field", "ab", 2, 5, "ab", false, "ab"},
      {"typed minus one", "-1\r", 0, 5, "-1", false, "-1"},
      {"time runs out", "", 0, 2, "", true, "-1"},
  };
  for (const auto& c : cases) {
    CallerSession s;
    s.line.type(c.typed);
    const door::Input input = door::getInput(s.kit, c.maxLength, c.timeoutSeconds, 15, 0);
    EXPECT_EQ(input.text, c.text) << c.name;
    EXPECT_EQ(input.timedOut, c.timedOut) << c.name;
    EXPECT_EQ(s.ds.inputText, c.inputText) << c.name;
  }
}

TEST(GetInput, TimeOutCountsFromTheStartOfTheCallNotTheLastKey) {
  CallerSession s;
  s.after(3000, [&] { s.line.type("a"); });
  // The time-out falls due once more than 5 seconds have passed: 22 + 5 + 1 = 28. Counted from the
  // key at second 25 it would end at 31. The typed a is given up for "-1", and no line end is
  // sent.
  door::getInput(s.kit, 0, 5, 15, 0);
  EXPECT_EQ(s.ds.inputText, "-1");
  EXPECT_EQ(s.line.sent, "a");
  EXPECT_EQ(s.clock.time.minute, 3);
  EXPECT_EQ(s.clock.time.second, 28);
}

// Handled like 2: second 22 + 2 + 1 = 25.
TEST(GetInput, NegativeTimeOutUsesItsMagnitude) {
  CallerSession s;
  door::getInput(s.kit, 0, -2, 15, 0);
  EXPECT_EQ(s.ds.inputText, "-1");
  EXPECT_EQ(s.clock.time.second, 25);
}

TEST(GetInput, TimeOutStillEndsTheInputAcrossMidnight) {
  CallerSession s;
  s.clock.set(23, 59, 58);
  // Start and logon are moved to the same evening, so the minutes-left reckoning fits the new
  // clock and does not end the visit first.
  s.ds.doorStartMinuteOfDay = 23 * 60 + 59;
  s.ds.logonMinuteOfDay = 23 * 60 + 50;
  door::getInput(s.kit, 0, 5, 15, 0);
  EXPECT_EQ(s.ds.inputText, "-1");
  EXPECT_EQ(s.clock.time.hour, 0);
  // 23:59:58 plus 6 seconds is 00:00:04. The seconds of the day start again at 0 in between, so a
  // plain difference would turn negative and the time-out would not fall due.
  EXPECT_EQ(s.clock.time.second, 4);
}

// A keyboard so slow that the clock's second turns over while a pass reads it.
class SlowKeyboard : public testing_support::FakeConsole {
 public:
  explicit SlowKeyboard(testing_support::FakeClock& clock) : clock_(clock) {}
  // The second passes before the key is read, so clock readings taken before and after this step
  // within one pass differ.
  std::string readKey() override {
    clock_.advanceMs(1000);
    return FakeConsole::readKey();
  }

 private:
  testing_support::FakeClock& clock_;
};

// The play's prompts wait as long as the keyboard time-out allows; an unanswered one must
// end the visit, not come back with "-1" a moment before.
TEST(GetInput, TimeOutAsLongAsTheKeyboardTimeOutLeavesTheEndToTheKeyboardTimeOut) {
  CallerSession s;
  s.ds.keyboardTimeoutSeconds = 240;
  SlowKeyboard keyboard(s.clock);
  // The slow keyboard takes the place of the session's console, which is why the call below needs
  // a kit of its own.
  platform::Platform sys{s.clock, s.line, keyboard, s.waiter, s.environment, s.shell, s.files};
  output::Kit kit{s.ds, sys};
  // Both limits are 240 seconds and fall due together. The keyboard time-out has to win, shown by
  // the ended program and by a record that does not hold "-1".
  EXPECT_TRUE(endsProgram([&] { door::getInput(kit, 1, 240, 15, 6); }));
  EXPECT_NE(s.line.sent.find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
  EXPECT_NE(s.ds.inputText, "-1");
}

TEST(GetInput, IdlePassesSleepUntilTheTimeOutFallsDue) {
  CallerSession s;
  s.clock.advanceMs(30);
  const int64_t before = s.clock.monotonic;
  door::getInput(s.kit, 0, 1, 15, 0);
  // From 22.030 the one-second limit is exceeded at 24.000, which is 1970 ms. A single wait means
  // that the door slept right up to that moment instead of polling.
  EXPECT_EQ(s.clock.monotonic - before, 1970);
  EXPECT_EQ(s.waiter.waits, 1);
}

// A caller idle at a prompt for a minute: the loop wakes only for the status refreshes (the
// seconds divisible by 30 or 181) and for the key that ends the minute, yet draws every one.
struct IdleMinuteCase {
  const char* name;
  int hour, minute, second;
  bool localCall;
  int refreshes;  // status refreshes the minute holds
};

void PrintTo(const IdleMinuteCase& c, std::ostream* out) { *out << c.name; }

class IdleMinute : public ::testing::TestWithParam<IdleMinuteCase> {};

TEST_P(IdleMinute, wakesOnlyWhenACheckCanChange) {
  const IdleMinuteCase& c = GetParam();
  CallerSession s;
  s.clock.set(c.hour, c.minute, c.second);
  // Starting inside a second makes the door work out the rest of it; sleeping in whole seconds
  // would wake it 400 ms late.
  s.clock.advanceMs(400);
  s.ds.doorStartMinuteOfDay = s.ds.logonMinuteOfDay = static_cast<int16_t>(c.hour * 60 + c.minute);
  s.ds.keyboardTimeoutSeconds = 240;
  if (c.localCall) {
    s.ds.localMode = 1;
    s.line.opened = false;
    s.after(60000, [&] { s.press({"x"}); });
  } else {
    // On standard I/O there is no port to reopen, which would add a wake-up to the count.
    s.line.standardIo = true;
    s.after(60000, [&] { s.line.type("x"); });
  }
  door::getInput(s.kit, 1, 240, 15, 0);
  EXPECT_EQ(s.ds.inputText, "x");
  EXPECT_LE(s.waiter.waits + s.waiter.pauses, 4);
  // One wait for each refresh and one more that the key ends.
  EXPECT_EQ(s.waiter.waits, c.refreshes + 1);
  size_t drawn = 0;
  // Each drawing of the status line sets the window 1,25 once, so these entries count the
  // refreshes.
  for (size_t at = 0; (at = s.console.log.find("{window 1,25}", at)) != std::string::npos; ++at)
    ++drawn;
  EXPECT_EQ(drawn, static_cast<size_t>(c.refreshes)) << s.console.log;
}

// From 14:03:22 the minute holds the refreshes at 14:03:30 and 14:04:00. From 14:04:10 it also
// holds 14:04:40, which is second 50680 of the day, or 181 * 280. Across midnight they are
// 00:00:00 and 00:00:30.
INSTANTIATE_TEST_SUITE_P(Prompts, IdleMinute,
                         ::testing::Values(IdleMinuteCase{"callerOnStandardIo", 14, 3, 22, false,
                                                          2},
                                           IdleMinuteCase{"localCall", 14, 3, 22, true, 2},
                                           IdleMinuteCase{"acrossAFullRedraw", 14, 4, 10, false, 3},
                                           IdleMinuteCase{"acrossMidnight", 23, 59, 40, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no status line to draw only the turn of a minute can change anything (the minutes
// left), so the door wakes once a minute, and time still runs out on time.
TEST(IdleMinute, withoutAStatusLineWakesAtTheTurnOfTheMinuteAlone) {
  // Two ways to have no status line: no console at all, or a console whose display is switched
  // off.
  for (const bool consoleAbsent : {true, false}) {
    SCOPED_TRACE(consoleAbsent ? "no console" : "local display off");
    CallerSession s;
    s.console.isPresent = !consoleAbsent;
    if (!consoleAbsent) s.ds.screenDisplayOn = 0;
    s.line.standardIo = true;
    s.clock.advanceMs(400);
    s.ds.keyboardTimeoutSeconds = 240;
    s.after(60000, [&] { s.line.type("x"); });
    door::getInput(s.kit, 1, 240, 15, 0);
    EXPECT_EQ(s.ds.inputText, "x");
    // One wait up to 14:04:00 and one that the key ends at 60 s.
    EXPECT_EQ(s.waiter.waits, 1 + 1);
  }
}

TEST(IdleMinute, withoutAStatusLineTimeStillRunsOutAtTheTurnOfTheMinute) {
  CallerSession s;
  s.console.isPresent = false;
  s.line.standardIo = true;
  s.clock.advanceMs(400);
  // With two minutes left the visit must end at the first turn of the minute; the bound below lies
  // well before the second one at 14:05:00.
  s.ds.minutesLeft = s.ds.timeLeftMinutes = 2;
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 1, 240, 15, 0); }));
  EXPECT_NE(s.line.sent.find("Sorry, but your time has expired!"), std::string::npos);
  // 14:03:22.4 to 14:04:00, one more second for the check after the refresh, then the exit's
  // pauses (the missing drop file's among them).
  EXPECT_LE(s.clock.monotonic, 37600 + 1000 + 5000);
}

// On a device line the minute also holds the idle port refresh, which wakes the loop once.
TEST(IdleMinute, onADeviceLineWakesOnceMoreToReopenThePort) {
  CallerSession s;
  s.clock.advanceMs(400);
  s.ds.keyboardTimeoutSeconds = 240;
  s.after(60000, [&] { s.line.type("x"); });
  door::getInput(s.kit, 1, 240, 15, 0);
  EXPECT_EQ(s.ds.inputText, "x");
  EXPECT_EQ(s.line.closeCount, 1);
  // Two status refreshes, the reopening of the port, and the key.
  EXPECT_EQ(s.waiter.waits, 2 + 1 + 1);
}

// The wall clock jumps while the door sleeps; the jump is seen at the next wake-up.
TEST(GetInput, ClockJumpingAheadEndsAnIdleCallerAtTheNextWakeUp) {
  CallerSession s;
  s.ds.keyboardTimeoutSeconds = 240;
  // From 14:03:22 to 14:08:00 the clock shows 278 idle seconds, more than the 240 allowed,
  // although 10 have really passed.
  s.after(10000, [&] { s.clock.set(14, 8, 0); });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 1, 240, 15, 0); }));
  EXPECT_NE(s.line.sent.find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
  // The jump came 8 s before 14:03:30, the wake-up of the half-minute refresh.
  EXPECT_LE(s.clock.monotonic, 10000 + 8000 + 3000);
}

TEST(GetInput, ClockSetBackNeitherEndsNorLengthensTheIdleTime) {
  CallerSession s;
  s.ds.keyboardTimeoutSeconds = 240;
  // A jump back of 13 minutes and 32 seconds. If the noted times were left alone, the last key
  // would lie in the future and the idle time could not be told from their difference.
  s.after(10000, [&] { s.clock.set(13, 50, 0); });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 1, 0, 15, 0); }));
  EXPECT_NE(s.line.sent.find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
  // 241 idle seconds, then the pauses of the time-out message (3 s) and of the missing drop
  // file (4 s).
  EXPECT_EQ(s.clock.monotonic / 1000, 241 + 3 + 4);
  EXPECT_EQ(s.line.sent.find("time has expired"), std::string::npos);
}

TEST(GetInput, KeyTypedWhileTheDoorSleepsIsTakenAtOnce) {
  CallerSession s;
  s.after(250, [&] { s.line.type("x"); });
  door::getInput(s.kit, 1, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "x");
  // Exactly 250 ms: the key itself ends the sleep, which would otherwise last until the next check
  // falls due.
  EXPECT_EQ(s.clock.monotonic, 250);
}

// A key that wakes the door goes back to the caller before the pass's other work: here the
// key comes as the half-minute status refresh falls due, and neither that refresh nor the
// mirror's copy may come first.
TEST(GetInput, aKeyThatWakesTheDoorIsEchoedBeforeTheStatusLineAndTheMirror) {
  const auto statusDraws = [](const std::string& log) {
    int n = 0;
    for (size_t at = log.find("{window"); at != std::string::npos; at = log.find("{window", at + 1))
      ++n;
    return n;
  };
  struct Case {
    const char* name;
    std::string typedBefore;  // taken before the door sleeps
    std::string key;
    std::string echo;
  } cases[] = {
      {"printable", "", "7", "7"},
      {"backspace", "12", "\b", "\b \b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    // One second before the half-minute, so the key scheduled 1000 ms later arrives together with
    // the refresh.
    s.clock.set(14, 3, 29);
    s.line.type(c.typedBefore);
    const std::string blankMirror = s.kit.mirror.repaint(1, 1);
    std::string mirrorBefore;
    // Stays -1 until the first send after the key. The hook then takes its one snapshot, and later
    // sends such as the line end do not overwrite it.
    int drawsAtEcho = -1;
    std::string mirrorAtEcho;
    s.after(1000, [&] {
      mirrorBefore = s.kit.mirror.repaint(1, 1);
      // Installed as the key arrives and not before, so the echo of the keys typed earlier is not
      // mistaken for the one under test.
      s.line.onSend = [&] {
        if (drawsAtEcho >= 0) return;
        drawsAtEcho = statusDraws(s.console.log);
        mirrorAtEcho = s.kit.mirror.repaint(1, 1);
      };
      s.line.type(c.key + "\r");
    });
    const int drawsBefore = statusDraws(s.console.log);
    door::getInput(s.kit, 0, 0, 15, 0);
    EXPECT_EQ(s.clock.time.second, 30);
    EXPECT_EQ(drawsAtEcho, drawsBefore);
    // The refresh and the mirror's copy are put off, not dropped: by the end of the call both have
    // been done.
    EXPECT_GT(statusDraws(s.console.log), drawsBefore);
    EXPECT_EQ(mirrorAtEcho, mirrorBefore);
    EXPECT_NE(s.kit.mirror.repaint(1, 1), mirrorBefore);
    EXPECT_EQ(s.line.sent, c.typedBefore + c.echo + "\r\n");
    // With text typed beforehand the mirror must already differ from a blank one, or the
    // comparison at the echo would prove nothing.
    if (!c.typedBefore.empty()) {
      EXPECT_NE(mirrorBefore, blankMirror);
    }
  }
}

// The key that wakes the door is noted on the clock as it reads then, even when the clock was
// set back while the door slept: the set-back moves only what was noted before it.
TEST(GetInput, aKeyThatWakesTheDoorAfterAClockSetBackIsNotedOnTheNewClock) {
  CallerSession s;
  s.ds.keyboardTimeoutSeconds = 240;
  s.after(10000, [&] {
    s.clock.set(13, 50, 0);
    s.line.type("x");
  });
  door::getInput(s.kit, 1, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "x");
  // 13:50:00 as the new clock reads. Moving this note back along with the older ones would give
  // 13:36:28.
  EXPECT_EQ(s.ds.lastKeySecondOfDay, 13 * 3600 + 50 * 60);
  // The door's start moved back with the clock: 13 minutes and 32 s, counted as 14 minutes.
  EXPECT_EQ(s.ds.doorStartMinuteOfDay, 14 * 60 + 3 - 14);
}

// The sysop's d displaces the caller's a in the first pass; b and c follow in the next ones.
// Waiting keys must not cost any sleep between them.
TEST(GetInput, BufferedKeysAreTakenWithoutSleeping) {
  CallerSession s;
  s.line.type("abc\r");
  s.press({"d"});
  door::getInput(s.kit, 0, 0, 15, 0);
  EXPECT_EQ(s.ds.inputText, "dbc");
  EXPECT_EQ(s.waiter.waits, 0);
}

// Bytes are still queued when the carrier is gone, but the carrier check comes first and none of
// them is taken.
TEST(GetInput, LostCarrierEndsTheDoor) {
  CallerSession s;
  s.line.carrier = false;
  s.line.type("a\r");
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 0, 0, 15, 0); }));
  EXPECT_EQ(s.ds.inputText, "");
}

// There is no carrier to watch in local mode, so the hang-up signal has to be looked at separately
// from it.
TEST(GetInput, HangupSignalEndsALocalCallToo) {
  CallerSession s;
  s.ds.localMode = 1;
  s.line.opened = false;
  s.after(500, [&] { s.line.hangup = true; });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 0, 0, 15, 0); }));
  EXPECT_NE(s.console.written.find("Carrier lost ..."), std::string::npos);
}

TEST(GetInput, RaisedCarrierEventRunsItsHandler) {
  CallerSession s;
  int handled = 0;
  s.kit.carrierEventEnabled = true;
  s.kit.carrierHandler = [&] {
    ++handled;
    throw platform::ProgramEnd{0};
  };
  s.after(500, [&] { s.line.raised = true; });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 0, 0, 15, 0); }));
  EXPECT_EQ(handled, 1);
}

// F1 does nothing here, yet it restarts the 300 seconds at 200 s, so the visit cannot end before
// 500 s. The 10 seconds of slack leave room for the pauses of the exit.
TEST(GetInput, EveryLocalKeyRestartsTheIdleTimer) {
  CallerSession s;
  s.ds.sysopKeysAllowed = 0;
  const int64_t start = s.clock.monotonic;
  s.after(200000, [&] { s.press({extendedKey(platform::keys::kF1)}); });
  EXPECT_TRUE(endsProgram([&] { door::getInput(s.kit, 0, 0, 15, 0); }));
  EXPECT_GE(s.clock.monotonic - start, 500000);
  EXPECT_LT(s.clock.monotonic - start, 510000);
  EXPECT_NE(s.line.sent.find("Keyboard timeout after 5.0 minutes . . ."), std::string::npos);
}

// The caller's terminal answers the query after this many ms of the door's waiting.
constexpr int64_t kAnswerAfterMs = 300;

TEST(DetectAnsi, WholeCursorReportEndsTheWaitWhenItComes) {
  CallerSession s;
  // A fixed character set skips the second query, so the times measured belong to the first one
  // alone.
  s.environment.values["SPRIZZLE_CHARSET"] = "cp437";
  s.after(kAnswerAfterMs, [&] { s.line.type("\x1b[12;"); });
  s.after(kAnswerAfterMs + 10, [&] { s.line.type("40R"); });
  door::detectAnsi(s.kit);
  EXPECT_EQ(s.ds.ansiTerminal, -1);
  EXPECT_EQ(s.line.sent, " \x1b[6n");
  EXPECT_TRUE(s.line.incoming.empty());
  // The report comes in two pieces, and the wait ends with the R that completes it, not at the
  // first bytes.
  EXPECT_EQ(s.clock.monotonic, kAnswerAfterMs + 10);
  EXPECT_EQ(s.waiter.pausedMs, 0);
  // It sleeps on the caller's line alone: a key the sysop presses meanwhile waits for later.
  EXPECT_EQ(s.waiter.waits, 0);
}

TEST(DetectAnsi, AnythingElseWaitsTheWholeTwoSecondsAndABracketStillMeansAnsi) {
  const struct {
    const char* name;
    std::string answer;
    int ansiTerminal;
  } cases[] = {
      {"silence", "", 7},
      {"no bracket", "xyz\x1b", 7},
      {"report cut short", "\x1b[12;40", -1},
      {"another report", "\x1b[?1;2c", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    // A marker that is neither yes nor no: it shows that an answer without a bracket leaves the
    // field untouched.
    s.ds.ansiTerminal = 7;
    s.after(kAnswerAfterMs, [&] { s.line.type(c.answer); });
    door::detectAnsi(s.kit);
    EXPECT_EQ(s.ds.ansiTerminal, c.ansiTerminal);
    EXPECT_TRUE(s.line.incoming.empty());
    EXPECT_EQ(s.clock.monotonic, 2000);
    // Nothing to measure a probe against.
    EXPECT_EQ(s.line.sent, " \x1b[6n");
  }
}

// Whatever arrived with the report would otherwise be read as the caller's answer to the first
// prompt.
TEST(DetectAnsi, BytesAfterTheAnswerAreRemovedWithIt) {
  CallerSession s;
  s.environment.values["SPRIZZLE_CHARSET"] = "cp437";
  s.after(kAnswerAfterMs, [&] { s.line.type("\x1b[1;2Rjunk"); });
  door::detectAnsi(s.kit);
  EXPECT_TRUE(s.line.incoming.empty());
}

// A stream that never makes a report: the wait reads a few dozen bytes of it and goes on,
// instead of taking in the whole stream and waiting out the two seconds.
TEST(DetectAnsi, AFloodWithoutAReportEndsTheWaitAfterAFewDozenBytes) {
  for (const char* flood : {"[", "\x1b[12;", "x"}) {
    SCOPED_TRACE(flood);
    CallerSession s;
    s.environment.values["SPRIZZLE_CHARSET"] = "cp437";
    std::string stream;
    while (stream.size() < 100000) stream += flood;
    s.after(kAnswerAfterMs, [&] { s.line.type(stream); });
    door::detectAnsi(s.kit);
    EXPECT_EQ(s.clock.monotonic, kAnswerAfterMs);
    // A bracket in the flood is enough for ANSI; a stream of x leaves the 0 that the session
    // started with.
    EXPECT_EQ(s.ds.ansiTerminal, std::string(flood) == "x" ? 0 : -1);
  }
}

TEST(DetectAnsi, HangUpEndsTheWait) {
  CallerSession s;
  int handled = 0;
  s.kit.carrierEventEnabled = true;
  // This handler returns instead of ending the program, so detectAnsi itself has to stop waiting,
  // and it must not call the handler twice.
  s.kit.carrierHandler = [&] { ++handled; };
  s.after(kAnswerAfterMs, [&] { s.line.carrier = false; });
  door::detectAnsi(s.kit);
  EXPECT_EQ(handled, 1);
  EXPECT_LT(s.clock.monotonic, 2000);
}

struct Probe {
  const char* name;
  std::string setting;      // SPRIZZLE_CHARSET, unset when empty
  std::string secondReply;  // to the query after the probe character; none when empty
  bool probed;
  bool utf8;
};

void PrintTo(const Probe& p, std::ostream* out) { *out << p.name; }

class Utf8Probe : public ::testing::TestWithParam<Probe> {};

// The probe is one accented letter sent as the two bytes C3 A9. A UTF-8 terminal shows one
// character and reports column 41 after 40; an eight-bit one shows two and reports 42. Any reply
// other than one column further on the same row counts as eight-bit.
TEST_P(Utf8Probe, decidesTheCallersCharacterSet) {
  const Probe& p = GetParam();
  CallerSession s;
  if (!p.setting.empty()) s.environment.values["SPRIZZLE_CHARSET"] = p.setting;
  s.after(kAnswerAfterMs, [&] { s.line.type("\x1b[12;40R"); });
  // The second reply is timed after the first, so that it answers the query behind the probe
  // letter.
  if (!p.secondReply.empty()) s.after(2 * kAnswerAfterMs, [&] { s.line.type(p.secondReply); });
  door::detectAnsi(s.kit);
  EXPECT_EQ(s.ds.ansiTerminal, -1);
  EXPECT_EQ(s.line.utf8, p.utf8);
  EXPECT_TRUE(s.line.incoming.empty());
  // The probe character is erased and the cursor put back where it was.
  EXPECT_EQ(s.line.sent, p.probed ? " \x1b[6n\xc3\xa9\x1b[6n\x1b[12;40f\x1b[K" : " \x1b[6n");
}

// A setting that is not recognised is treated like auto and probes. The known ones decide without
// a second query, whatever their case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Probe,
    ::testing::Values(Probe{"oneColumnIsUtf8", "", "\x1b[12;41R", true, true},
                      Probe{"twoColumnsIsEightBit", "", "\x1b[12;42R", true, false},
                      Probe{"noSecondAnswerIsEightBit", "", "", true, false},
                      Probe{"anotherRowIsEightBit", "", "\x1b[13;1R", true, false},
                      Probe{"autoSettingProbes", "auto", "\x1b[12;41R", true, true},
                      Probe{"unknownSettingProbes", "latin1", "\x1b[12;41R", true, true},
                      Probe{"cp437SettingSkipsTheProbe", "cp437", "", false, false},
                      Probe{"utf8SettingSkipsTheProbe", "utf8", "", false, true},
                      Probe{"settingIgnoresCase", "UTF-8", "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A bracket is what marks an ANSI answer, so input left from before the query has to be cleared
// first.
TEST(DetectAnsi, BytesTypedBeforeTheQueryDoNotCount) {
  CallerSession s;
  s.line.type("[");
  door::detectAnsi(s.kit);
  EXPECT_EQ(s.ds.ansiTerminal, 0);
}

// The local screen needs no query, so nothing is sent and no time is spent waiting.
TEST(DetectAnsi, LocalModeIsAnsiWithoutAsking) {
  CallerSession s;
  s.ds.localMode = 1;
  door::detectAnsi(s.kit);
  EXPECT_EQ(s.ds.ansiTerminal, -1);
  EXPECT_EQ(s.line.sent, "");
  EXPECT_EQ(s.waiter.pausedMs, 0);
}

}  // namespace
