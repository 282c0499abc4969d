// Whatever the caller sends: every byte value, escape sequences, the sysop's own keys, markup
// characters, lines far too long, kilobytes at once. The door takes it all in turn, never
// crashes, never lets it reach the sysop's keys and shows markup as typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/visit.h"
#include "support/text_bytes.h"

namespace e2e {
namespace {

using load::kFastClock;
using load::kToday;
using testing_support::occurrences;

// Each time the door asks for the cups, and for the price, it positions there twice: the
// blanks that clear the field, then the prompt mark.
constexpr const char* kAskCups = "\x1b[9;31f";
constexpr const char* kAskPrice = "\x1b[15;21f";

bool isPrintable(int byte) { return byte >= 32 && byte <= 126; }
// BS, and DEL, which most terminals send for the Backspace key.
bool isBackspace(int byte) { return byte == 8 || byte == 127; }

// Bytes no prompt takes: control bytes other than BS, DEL and CR, and 128 to 255.
std::string ignoredBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (!isPrintable(b) && !isBackspace(b) && b != 13) bytes += static_cast<char>(b);
  return bytes;
}

// One answer per byte value, each refused: `head` and `tail` make a number too large for the
// field around the byte, whatever it is. BS and DEL take back a digit that is typed again; CR
// ends a short answer that is refused as well; the bytes no prompt takes go inside.
std::string refusedAnswers(const std::string& head, const std::string& tail) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (isPrintable(b))
      bytes += head + c + tail;
    else if (b == 13)
      bytes += head + "\r";
    else if (isBackspace(b))
      bytes += head.substr(0, 1) + c + head + "9" + tail;
    else
      bytes += head.substr(0, 1) + c + head.substr(1) + "9" + tail;
  }
  return bytes;
}

// The sysop's keys as terminals send them, and as the PC's keyboard gives them (a zero and
// the scan code): the arrows, Home, F3 to F10, Alt-N and Alt-X.
std::vector<std::string> sysopKeys() {
  std::vector<std::string> keys = {
      "\x1b[A",   "\x1b[B",   "\x1b[C",   "\x1b[D",  "\x1bOA",   "\x1bOB",   "\x1bOC",
      "\x1bOD",   "\x1b[H",   "\x1bOH",   "\x1b[1~", "\x1b[7~",  "\x1bOR",   "\x1bOS",
      "\x1b[13~", "\x1b[14~", "\x1b[[C",  "\x1b[[D", "\x1b[[E",  "\x1b[15~", "\x1bOt",
      "\x1b[18~", "\x1bOv",   "\x1b[19~", "\x1bOl",  "\x1b[20~", "\x1bOw",   "\x1b[21~",
      "\x1bOx",   "\x1bn",    "\x1bx",    "\x1bN",   "\x1bX"};
  for (char scanCode : {'\x48', '\x50', '\x4b', '\x4d', '\x47', '\x3d', '\x3e', '\x3f', '\x41',
                        '\x42', '\x43', '\x44', '\x31', '\x2d'})
    keys.push_back(std::string(1, '\0') + scanCode);
  return keys;
}

class CallerInput : public ::testing::Test {
 protected:
  CallerInput() {
    dir.writeGameFiles(kToday, 7);
    SysopCfg config;
    config.daysPerPlay = "1";
    dir.writeSysopCfg(config);
    dir.writeDoorSys(doorSys);
    // An interactive sh reads the file ENV names first: a shell started by anyone leaves a mark.
    dir.write("shell.sh", "echo ran > " + dir.pathOf("shell-ran") + "\n");
    options.faketime = kFastClock;
    // The shell allowed on the sysop's console, so that only who types decides.
    options.extraEnvironment = {"ENV=" + dir.pathOf("shell.sh"), "SPRIZZLE_SHELL=on"};
  }

  // Waits until the door has sent nothing for a while: it has taken everything typed.
  void untilQuiet(DoorRun& run) {
    Deadline deadline(20s);
    size_t seen = run.caller().log().size();
    for (;;) {
      run.readFor(300ms);
      const size_t now = run.caller().log().size();
      if (now == seen || deadline.expired()) return;
      seen = now;
    }
  }

  // Nothing the caller sent was the sysop's: no chat, no legend, no shell, no time or switch
  // changed, and the play came to its end as usual.
  void expectTheSysopsKeysUntouched(DoorRun& run) {
    for (Screen* screen : {&run.caller(), &run.console()}) {
      EXPECT_FALSE(screen->contains("Sysop CHAT")) << screen->dump();
      EXPECT_FALSE(screen->contains("Sysop has exited to DOS")) << screen->dump();
    }
    EXPECT_FALSE(run.console().contains("= Add Time")) << run.console().dump();
    EXPECT_FALSE(run.console().contains("F10=Chat")) << run.console().dump();
    EXPECT_FALSE(dir.exists("shell-ran"));
    EXPECT_TRUE(load::doorSysIsWhole(dir.read("DOOR.SYS"), doorSys, 59, 60));
    EXPECT_NE(dir.read("DOOR.SYS"), doorSys.bytes());
    EXPECT_TRUE(load::gameFilesAreWhole(dir));
    EXPECT_FALSE(dir.exists("GTWICK.ERR"));
  }

  DoorDir dir;
  DoorSys doorSys = DoorSys::typical();
  DoorOptions options;
};

TEST_F(CallerInput, everyByteValueIsTakenInTurnAtTheCupsAndPricePrompts) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));

  // 99 and more is more than the 50 cups the cash pays for.
  size_t before = occurrences(run.caller().log(), kAskCups);
  caller.type(refusedAnswers("99", "99"));
  ASSERT_TRUE(load::toPricePrompt(caller, "7"));
  EXPECT_EQ(occurrences(run.caller().log(), kAskCups) - before, 2u * 256);

  // 9999 dollars and more is more than the highest price.
  before = occurrences(run.caller().log(), kAskPrice);
  caller.type(refusedAnswers("9999", "9"));
  long cash = 0;
  ASSERT_TRUE(load::toResults(caller, ".25", cash));
  EXPECT_EQ(occurrences(run.caller().log(), kAskPrice) - before, 2u * 256);

  // A key prompt lets the bytes it does not take go by and still waits.
  caller.type(ignoredBytes());
  untilQuiet(run);
  EXPECT_TRUE(run.caller().rowText(23).find(visit::kPressEnter) != std::string::npos)
      << run.caller().dump();
  caller.type("\r");
  ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 15, visit::kTopTenQuestion));
  caller.type(ignoredBytes());
  untilQuiet(run);
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  expectTheSysopsKeysUntouched(run);
}

TEST_F(CallerInput, theSysopsKeysAndEveryOtherByteFromTheCallerNeverReachTheSysop) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  // At the command prompt each printable byte is a command; N and Q would end the day or the
  // play, every other one only redraws or shows a screen that waits for a key.
  std::string blast;
  for (const std::string& key : sysopKeys())
    if (key.find_first_of("nNqQ") == std::string::npos) blast += key;
  for (int b = 0; b < 256; ++b)
    if (std::string("nNqQ").find(static_cast<char>(b)) == std::string::npos)
      blast += static_cast<char>(b);
  caller.type(blast);
  untilQuiet(run);
  // Back at the command prompt whether a help or high-score screen was waiting or not.
  caller.type("\r");
  untilQuiet(run);
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 20, 64, ">"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  expectTheSysopsKeysUntouched(run);
}

TEST_F(CallerInput, alternateSysopKeysAtTheCupsPromptAreOnlyText) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));
  // Alt-N's letter would be a command at the command prompt; here it is part of an answer
  // that is refused like any other.
  size_t before = occurrences(run.caller().log(), kAskCups);
  for (const std::string& key : sysopKeys()) caller.type("99" + key + "\b\b\b\b\b\b99999");
  ASSERT_TRUE(load::toPricePrompt(caller, "3"));
  EXPECT_GE(occurrences(run.caller().log(), kAskCups) - before, 2 * sysopKeys().size());
  long cash = 0;
  ASSERT_TRUE(load::toResults(caller, "0.60", cash));
  EXPECT_EQ(cash, 100 - 3 * 2);
  caller.type("\r");
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  expectTheSysopsKeysUntouched(run);
}

TEST_F(CallerInput, theSameKeysAtTheConsoleAreTheSysops) {
  // The other tests' marks would show: the legend and the shell do come from the console.
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.typeLocal("\x1b[H");
  ASSERT_TRUE(run.waitForText(run.console(), "= Add Time"));
  run.typeLocal("\x1b[15~");
  Deadline deadline(20s);
  ASSERT_TRUE(run.waitUntil([&] { return dir.exists("shell-ran"); }, deadline))
      << run.console().dump();
  run.typeLocal("exit\r");
  ASSERT_TRUE(run.waitForText(run.caller(), "I'm back. Thanks for waiting!"));
  caller.type("\r");
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(CallerInput, markupTypedAtThePromptsIsShownAsTyped) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));
  Screen& screen = run.caller();
  // Shorter than the field, so that the answer stays open to be taken back.
  auto shownAsTyped = [&](int row, int column, const std::string& text) {
    caller.type(text);
    ASSERT_TRUE(run.waitForTextAt(screen, row, column, text));
    // In the echo's colours, blue on light grey, every character of it.
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(screen.cell(row, column + i).fg, 1) << text << " at " << i;
      EXPECT_EQ(screen.cell(row, column + i).bg, 7) << text << " at " << i;
      EXPECT_FALSE(screen.cell(row, column + i).blink) << text << " at " << i;
    }
    caller.type(std::string(text.size(), '\b'));
    ASSERT_TRUE(run.waitForTextAt(screen, row, column, std::string(text.size(), ' ')));
  };
  for (const char* text :
       {"{x{", "^y^", "@x@", "|x|", "}x}", "~x~", "`x`", "%^x^", "*^x^", "{^|@", "^^"})
    shownAsTyped(9, 32, text);
  ASSERT_TRUE(load::toPricePrompt(caller, "2"));
  for (const char* text : {"^y^", "{x{", "%@x@"}) shownAsTyped(15, 22, text);
  long cash = 0;
  ASSERT_TRUE(load::toResults(caller, "0.60", cash));
  caller.type("\r");
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(CallerInput, kilobytesAtOnceAreTakenWithoutLosingAByte) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));
  // Four times the line's 2048-byte buffer: each five nines are one answer, refused.
  const size_t answers = 1638;
  size_t before = occurrences(run.caller().log(), kAskCups);
  caller.type(std::string(answers * 5, '9'));
  ASSERT_TRUE(load::toPricePrompt(caller, "4"));
  EXPECT_EQ(occurrences(run.caller().log(), kAskCups) - before, 2 * answers);
  long cash = 0;
  ASSERT_TRUE(load::toResults(caller, "0.60", cash));
  EXPECT_EQ(cash, 100 - 4 * 2);
  caller.type("\r");
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  expectTheSysopsKeysUntouched(run);
}

TEST_F(CallerInput, overlongLinesInAChatWrapOrRunOnWithoutHarm) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  run.typeLocal("\x1b[21~");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at 14:03"));
  // A line with no blank to wrap at, one with many, both far wider than the screen, then
  // a last word to wait for.
  std::string lines = std::string(3000, 'x') + "\r";
  for (int i = 0; i < 400; ++i) lines += "word" + std::to_string(i % 10) + " ";
  lines += "\rLASTWORD";
  caller.type(lines);
  ASSERT_TRUE(run.waitForText(run.console(), "LASTWORD", Deadline(30s)));
  run.typeLocal("\x1b");
  ASSERT_TRUE(run.waitForBytes(run.caller(), "Sysop CHAT ended at 14:0"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(load::gameFilesAreWhole(dir));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

}  // namespace
}  // namespace e2e
