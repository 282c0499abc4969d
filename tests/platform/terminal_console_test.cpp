/*
 * Drives a terminal console over two pipes, so a test can type raw bytes at one end and read the
 * exact screen bytes at the other. Drawing calls gather output that shown() flushes and reads
 * back, while readKey() turns typed bytes into PC keys. Time comes from a clock moved by hand, so
 * the wait that settles a lone Esc is tested without sleeping.
 */
#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/descriptors.h"
#include "support/fake_platform.h"

namespace {

using platform::TerminalConsole;
using platform::keys::extended;
using testing_support::readFor;
using testing_support::writeAllTo;

// The console on pipes: one the test types into, one it reads the screen from.
class ConsoleTest : public ::testing::Test {
 protected:
  explicit ConsoleTest(bool utf8 = true) : terminal(keyboard.readEnd, screen.writeEnd, utf8) {}
  // Takes the bytes out of the pipe, so each call returns only what was drawn since the last one.
  std::string shown() {
    console.flush();
    return readFor(screen.readEnd, 0, 20);
  }

  // Declaration order matters: the terminal is built from the pipe ends and the console from the
  // terminal and clock. They are destroyed in reverse, so the pipes outlive both.
  testing_support::Pipe keyboard, screen;
  platform::Terminal terminal;
  testing_support::FakeClock clock;
  TerminalConsole console{terminal, clock};
};

// TEST_F builds its fixture without arguments, so the other value of the flag needs a class of its
// own.
class AsciiConsoleTest : public ConsoleTest {
 protected:
  AsciiConsoleTest() : ConsoleTest(false) {}
};

// The console's copy of an echo waits until the door sleeps, so it never delays the caller's.
TEST_F(ConsoleTest, heldUntilFlushedThenSentTogether) {
  console.moveCursor(9, 32);
  console.write("1");
  console.setAttribute(15, 0, false);
  EXPECT_EQ(readFor(screen.readEnd, 0, 20), "");
  EXPECT_EQ(shown(), "\x1b[9;32H1\x1b[0;1;37;40m");
}

TEST_F(ConsoleTest, goesOutByItselfWhenMuchHasGathered) {
  const std::string screenful(40000, 'x');
  console.write(screenful);
  // Nothing flushes here: 40000 bytes must be enough to make the console send, and none may be
  // missing.
  EXPECT_GE(readFor(screen.readEnd, 0, 100).size(), screenful.size());
}

TEST_F(ConsoleTest, writeTurnsPcCharactersIntoUtf8AndLeavesAsciiAndControls) {
  console.write("\x1b[1m\xC9\xCD\xBB\r\n\x80");
  EXPECT_EQ(shown(), "\x1b[1m╔═╗\r\nÇ");
}

TEST_F(AsciiConsoleTest, writeLeavesEveryByteAloneWithoutUtf8) {
  console.write("\xC9\xCD\x1b[0m");
  EXPECT_EQ(shown(), "\xC9\xCD\x1b[0m");
}

TEST_F(ConsoleTest, writeGlyphsShowsControlCodesAsThePcDrawsThem) {
  // Here 0x1b is drawn as an arrow, where write() passes it on to start a sequence. The space
  // before A also ends the hex escape, as \x03A would be read as the single value 0x3A.
  console.writeGlyphs("\x18\x19\x1a\x1b\x7f\x03 A\xCD");
  EXPECT_EQ(shown(), "↑↓→←⌂♥ A═");
}

TEST_F(AsciiConsoleTest, writeGlyphsUsesNearestAsciiWithoutUtf8) {
  console.writeGlyphs("\x18\x19\x1a\x1b A\xCD\x07");
  EXPECT_EQ(shown(), "^v>< A=*");
}

TEST_F(ConsoleTest, screenOperationsSendTheirAnsiSequences) {
  // PC colours carry blue in bit 0 and red in bit 2, ANSI the other way round, and 8 means bright.
  // So 14 on 4 gives 1 for bright, 6 becomes 33 and 4 becomes 41. The leading 0 clears any
  // brightness or blink left from before.
  const struct {
    const char* what;
    std::function<void(TerminalConsole&)> call;
    std::string bytes;
  } cases[] = {
      {"window", [](auto& c) { c.setWindow(1, 23); }, "\x1b[1;23r"},
      {"cursor", [](auto& c) { c.moveCursor(24, 1); }, "\x1b[24;1H"},
      {"yellow on red", [](auto& c) { c.setAttribute(14, 4, false); }, "\x1b[0;1;33;41m"},
      {"black on grey blinking", [](auto& c) { c.setAttribute(0, 7, true); }, "\x1b[0;30;47;5m"},
      {"blue on black", [](auto& c) { c.setAttribute(1, 0, false); }, "\x1b[0;34;40m"},
      {"cyan on brown", [](auto& c) { c.setAttribute(3, 6, false); }, "\x1b[0;36;43m"},
      {"white on magenta", [](auto& c) { c.setAttribute(15, 5, false); }, "\x1b[0;1;37;45m"},
      {"light red", [](auto& c) { c.setAttribute(12, 0, false); }, "\x1b[0;1;31;40m"},
      {"hide cursor", [](auto& c) { c.showCursor(false); }, "\x1b[?25l"},
      {"show cursor", [](auto& c) { c.showCursor(true); }, "\x1b[?25h"},
      {"clear", [](auto& c) { c.clear(); }, "\x1b[2J\x1b[H"},
      {"new line", [](auto& c) { c.newLine(); }, "\r\n"},
      {"bell", [](auto& c) { c.bell(); }, "\a"},
  };
  for (const auto& c : cases) {
    c.call(console);
    EXPECT_EQ(shown(), c.bytes) << c.what;
  }
}

TEST_F(ConsoleTest, repeatedMoveToTheSameCellWritesNothingUntilSomethingElseIsShown) {
  console.moveCursor(5, 7);
  EXPECT_EQ(shown(), "\x1b[5;7H");
  // This move is dropped. Setting colours leaves the cursor where it is, so the remembered cell
  // still holds afterwards.
  console.moveCursor(5, 7);
  console.setAttribute(7, 0, false);
  EXPECT_EQ(shown(), "\x1b[0;37;40m");
  // Text moves the cursor, so the same move must be sent again; a new line has the same effect.
  console.write("x");
  console.moveCursor(5, 7);
  EXPECT_EQ(shown(), "x\x1b[5;7H");
  console.newLine();
  console.moveCursor(5, 7);
  EXPECT_EQ(shown(), "\r\n\x1b[5;7H");
}

TEST_F(ConsoleTest, suspendPutsBackWhatTheDoorChangedOnTheScreen) {
  console.setWindow(1, 23);
  console.showCursor(false);
  // Empties the pipe, so that the checks below see only what suspend() sent.
  shown();
  console.suspend();
  const std::string sent = shown();
  EXPECT_NE(sent.find("\x1b[r"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
}

TEST_F(ConsoleTest, typedSequencesAreReadAsPcKeys) {
  // Four keys arrive in one piece, and each readKey() must take just its own bytes: up arrow, q,
  // F10, and 0x7f as a backspace. An empty string then means no key is left.
  writeAllTo(keyboard.writeEnd, "\x1b[Aq\x1b[21~\x7f");
  EXPECT_EQ(console.readKey(), extended(0x48));
  EXPECT_EQ(console.readKey(), "q");
  EXPECT_EQ(console.readKey(), extended(0x44));
  EXPECT_EQ(console.readKey(), "\b");
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(ConsoleTest, loneEscapeIsSettledByTheClock) {
  writeAllTo(keyboard.writeEnd, "\x1b");
  // The byte could still begin a longer sequence, so no key is reported until 50 ms have passed.
  EXPECT_EQ(console.readKey(), "");
  EXPECT_FALSE(console.keyPending());
  EXPECT_EQ(console.msUntilKeySettles(), 50);
  // One step short of the limit: 50 - 49 leaves 1 ms, and the key is still held back.
  clock.advanceMs(49);
  EXPECT_FALSE(console.keyPending());
  EXPECT_EQ(console.msUntilKeySettles(), 1);
  clock.advanceMs(1);
  EXPECT_TRUE(console.keyPending());
  EXPECT_EQ(console.readKey(), "\x1b");
  // With no undecided key left, -1 stands for no wait at all.
  EXPECT_EQ(console.msUntilKeySettles(), -1);
}

TEST_F(ConsoleTest, endOfFileStopsReadingTheKeyboardForGood) {
  EXPECT_EQ(console.inputFd(), keyboard.readEnd);
  keyboard.closeWrite();
  EXPECT_EQ(console.readKey(), "");
  // A descriptor at end of file stays readable, so a poll loop still given it would never sleep.
  EXPECT_EQ(console.inputFd(), -1);
  EXPECT_EQ(console.readKey(), "");
  EXPECT_FALSE(console.keyPending());
}

TEST_F(ConsoleTest, detachedConsoleWritesNothingAndReadsNothing) {
  EXPECT_TRUE(console.present());
  console.detach();
  EXPECT_FALSE(console.present());
  EXPECT_FALSE(console.interactive());
  console.write("hidden");
  console.moveCursor(1, 1);
  // A key is really waiting, so the empty result below comes from detaching and not from lack of
  // input.
  writeAllTo(keyboard.writeEnd, "k");
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(console.inputFd(), -1);
  EXPECT_EQ(shown(), "");
}

TEST_F(ConsoleTest, consoleIsNotTheSysopsOnceTheCallerHasStandardIo) {
  // Only the terminal is told, so the console has to follow the terminal's state in all that comes
  // after.
  terminal.handToCaller();
  EXPECT_FALSE(console.present());
  writeAllTo(keyboard.writeEnd, "\x1b[[E");
  EXPECT_EQ(console.readKey(), "");
  console.write("x");
  EXPECT_EQ(shown(), "");
}

TEST_F(ConsoleTest, keyboardThatIsNoTerminalIsNotInteractive) {
  EXPECT_TRUE(console.present());
  EXPECT_FALSE(console.interactive());
}

}  // namespace
