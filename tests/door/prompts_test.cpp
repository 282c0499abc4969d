/*
 * Drives the key prompts and the file display with a scripted caller: keys are queued with
 * line.type, the function runs, and the bytes sent to the line, the local console text and the
 * session record are compared. The record steers the output, with ansiTerminal choosing escape
 * sequences over padded text and cursorRow deciding how row 23 is reached. Keys have to be queued
 * before the call, because the functions read them while running. The display tests write their
 * input as real files and page through it with the same prompt.
 */
#include "door/prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "door/caller_session.h"
#include "platform/files.h"
#include "support/text_bytes.h"

namespace {

using testing_support::CallerSession;
using testing_support::occurrences;

// Both texts are centred on 80 columns: 27 blanks before 25 characters, and 20 blanks before the
// 40 of the longer prompt.
const std::string kPlainEnter = std::string(27, ' ') + "Press <ENTER> to Continue";
const std::string kPlainEnterOrExit =
    std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit";

// A screen file line as the caller receives it.
std::string sentLine(const std::string& text) { return text + std::string(1, '\0') + "\r\n"; }

// Starting from row 10, the prompt row is cleared with an erase-to-end-of-line sequence before the
// text is written.
TEST(PressEnter, PlainCallerGetsTheTextOnRow23AndTheKeyIsNotEchoedWithALineEnd) {
  CallerSession s;
  s.ds.cursorRow = 10;
  s.line.type("\r");
  door::pressEnter(s.kit);
  // Ending the line on row 23 scrolls the caller's screen once more.
  const std::string expected = kPlainEnter + "\r\n\r\n";
  // Without this check a short output would make the unsigned subtraction below wrap, and substr
  // would throw instead of giving a readable failure.
  ASSERT_GE(s.line.sent.size(), expected.size());
  EXPECT_EQ(s.line.sent.substr(s.line.sent.size() - expected.size()), expected);
  EXPECT_NE(s.line.sent.find("\x1b[0K"), std::string::npos);
  EXPECT_EQ(s.ds.inputText, "");
  EXPECT_EQ(s.ds.suppressInputNewLine, 0);
  EXPECT_EQ(s.ds.cursorRow, 23);
}

TEST(PressEnter, OnRow23TheScreenScrollsInsteadOfClearingTheLine) {
  CallerSession s;
  s.ds.cursorRow = 23;
  s.line.type("k");
  door::pressEnter(s.kit);
  EXPECT_EQ(s.line.sent.find("\x1b[0K"), std::string::npos);
  // Already on row 23, the prompt makes room by a line end that has to be the very first thing
  // sent.
  EXPECT_EQ(s.line.sent.find("\r\n"), 0u);
  EXPECT_EQ(s.ds.inputText, "k");
  // The key is echoed after the prompt's line ends, so it is the last byte sent, with no line end
  // of its own.
  const std::string tail = kPlainEnter + "\r\n\r\nk";
  EXPECT_EQ(s.line.sent.substr(s.line.sent.size() - tail.size()), tail);
}

TEST(PressEnter, AnsiCallerGetsTheCentredPromptRemovedAfterTheKey) {
  CallerSession s;
  s.ds.ansiTerminal = -1;
  s.ds.cursorRow = 12;
  s.ds.cursorColumn = 40;
  s.line.type("x");
  door::pressEnter(s.kit);
  // The prompt starts at column 26; a blank on either side of its 25 characters fills columns 26
  // to 52, which puts the echoed key at column 53.
  const size_t prompt = s.line.sent.find("\x1b[23;26f\x1b[1;31;40m Press <");
  ASSERT_NE(prompt, std::string::npos) << s.line.sent;
  EXPECT_NE(s.line.sent.find("\x1b[5;37;40mENTER\x1b[0m", prompt), std::string::npos);
  const size_t echo = s.line.sent.find("\x1b[23;53f\x1b[1;32;40mx", prompt);
  ASSERT_NE(echo, std::string::npos) << s.line.sent;
  EXPECT_NE(s.line.sent.find("\x1b[0K", echo), std::string::npos);
  // This form erases its row after the key instead of scrolling, so a line end here would shift
  // the caller's screen.
  EXPECT_EQ(s.line.sent.find("\r\n", prompt), std::string::npos);
  EXPECT_EQ(s.ds.inputText, "x");
  EXPECT_EQ(s.ds.cursorRow, 23);
  EXPECT_EQ(s.ds.cursorColumn, 1);
}

TEST(PressEnterOrExit, ShowsTheExitChoiceInBothForms) {
  CallerSession plain;
  plain.line.type("E");
  door::pressEnterOrExit(plain.kit);
  EXPECT_NE(plain.line.sent.find(kPlainEnterOrExit + "\r\n"), std::string::npos);
  EXPECT_EQ(plain.ds.inputText, "E");

  CallerSession ansi;
  ansi.ds.ansiTerminal = -1;
  // With colour off the text goes out in one piece and can be searched whole; with colour on,
  // sequences around ENTER would split it.
  ansi.ds.ansiColor = 0;
  ansi.line.type("\r");
  door::pressEnterOrExit(ansi.kit);
  EXPECT_NE(ansi.line.sent.find("\x1b[23;19f Press <ENTER> to Continue or <E> to Exit \x1b[0m"),
            std::string::npos)
      << ansi.line.sent;
}

// Gives a test its own directory, named from the process id and the test name, so that parallel
// runs do not see each other's files.
class ShowFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sprizzle-prompts-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
  // closed and complete before its path is returned.
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  static std::string numberedLines(int n) {
    std::string content;
    for (int i = 1; i <= n; ++i) content += "line" + std::to_string(i) + "\r\n";
    return content;
  }

  std::filesystem::path dir_;
  CallerSession s;
};

TEST_F(ShowFile, SendsEachLineWithANulAndALineEnd) {
  const std::string path = write("spz1.dat", "one\r\n\x1b[1;33mtwo\r\n");
  s.ds.cursorRow = 9;
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent, sentLine("one") + sentLine("\x1b[1;33mtwo"));
  // The local console gets the same text without the NUL that follows each line on the caller's
  // side.
  EXPECT_NE(s.console.log.find("{attr 15,0}one\r\n{attr 15,0}\x1b[1;33mtwo\r\n"),
            std::string::npos);
  // Display starts at row 1 whatever the record said before, so two lines lead to row 3.
  EXPECT_EQ(s.ds.cursorRow, 3);
  EXPECT_EQ(s.ds.cursorColumn, 1);
}

TEST_F(ShowFile, StartsAtTheTopLeftCorner) {
  const std::string path = write("spz1.dat", "x\r\n");
  s.ds.ansiTerminal = -1;
  s.ds.cursorRow = 9;
  s.ds.cursorColumn = 30;
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent.find("\x1b[1;1f"), 0u);
}

TEST_F(ShowFile, BareLineFeedsEndLinesToo) {
  // The last line has no ending in the file, yet it is sent with one like the others.
  const std::string path = write("spz2.dat", "one\ntwo\r\nthree");
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent, sentLine("one") + sentLine("two") + sentLine("three"));
}

TEST_F(ShowFile, TwentyOneLinesEndWithThePromptAndAClearedScreen) {
  // Twenty-one lines fill a page exactly, so the prompt appears although nothing is left to show
  // after it.
  const std::string path = write("spz4.dat", numberedLines(21));
  s.line.type("\r");
  door::showFile(s.kit, path);
  const size_t last = s.line.sent.find(sentLine("line21"));
  const size_t prompt = s.line.sent.find(kPlainEnterOrExit);
  ASSERT_NE(last, std::string::npos);
  ASSERT_NE(prompt, std::string::npos);
  EXPECT_LT(last, prompt);
  EXPECT_NE(s.line.sent.find('\f', prompt), std::string::npos);
  EXPECT_EQ(s.ds.cursorRow, 1);
}

// A terminal that leaves its cursor where it was on erasing the screen still gets the next
// page from the top left corner.
TEST_F(ShowFile, EveryPageOfAnAnsiCallerStartsAtTheTopLeftCorner) {
  const std::string path = write("spz9.dat", numberedLines(25));
  s.ds.ansiTerminal = -1;
  s.line.type("\r");
  door::showFile(s.kit, path);
  const size_t cleared = s.line.sent.find("\x1b[2J");
  ASSERT_NE(cleared, std::string::npos);
  const std::string home = "\x1b[1;1f\x1b[1;37;40m\x1b[0m";
  EXPECT_EQ(s.line.sent.substr(cleared + 4, home.size() + sentLine("line22").size()),
            home + sentLine("line22"));
  EXPECT_EQ(s.ds.cursorRow, 5);
}

TEST_F(ShowFile, EitherCaseOfEStopsTheFile) {
  for (const char* key : {"E", "e"}) {
    SCOPED_TRACE(key);
    // A new session per key keeps the output of the first round out of the searches of the second.
    CallerSession session;
    const std::string path = write("spz5.dat", numberedLines(30));
    session.line.type(key);
    door::showFile(session.kit, path);
    EXPECT_NE(session.line.sent.find("line21"), std::string::npos);
    EXPECT_EQ(session.line.sent.find("line22"), std::string::npos);
    EXPECT_EQ(session.line.sent.find('\f'), std::string::npos);
  }
}

TEST_F(ShowFile, AnyOtherKeyShowsTheNextPage) {
  const std::string path = write("spz6.dat", numberedLines(43));
  s.line.type("x\r");
  door::showFile(s.kit, path);
  EXPECT_NE(s.line.sent.find("line43"), std::string::npos);
  EXPECT_EQ(occurrences(s.line.sent, kPlainEnterOrExit), 2u);
  EXPECT_EQ(occurrences(s.line.sent, "\f"), 2u);
}

TEST_F(ShowFile, SaveCursorInTheFirstThreeLinesSendsOneJoinedBlock) {
  const std::string path = write("spz7.dat", "a\r\nb\r\n\x1b[sc\r\nd\r\n");
  door::showFile(s.kit, path);
  // The lines are joined without their line ends and followed by a single NUL. Four lines
  // therefore end on row 4, not on row 5 as they would line by line.
  EXPECT_EQ(s.line.sent, "ab\x1b[scd" + std::string(1, '\0'));
  EXPECT_NE(s.console.written.find("ab\x1b[scd\r\n"), std::string::npos);
  EXPECT_EQ(s.ds.cursorRow, 4);
}

TEST_F(ShowFile, SaveCursorOnlyOnTheFourthLineIsShownLineByLine) {
  // Only the first three lines decide the joined form, so the same sequence on the fourth changes
  // nothing.
  const std::string path = write("spz8.dat", "a\r\nb\r\nc\r\n\x1b[sd\r\n");
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent, sentLine("a") + sentLine("b") + sentLine("c") + sentLine("\x1b[sd"));
}

TEST_F(ShowFile, MissingFileIsReportedAndTheDoorGoesOn) {
  door::showFile(s.kit, (dir_ / "nothere.dat").string());
  // A missing file is no exception here: the message goes to the caller, a two-second pause
  // follows, and the call returns normally.
  EXPECT_NE(s.line.sent.find("File not found!\a\r\n"), std::string::npos) << s.line.sent;
  EXPECT_EQ(s.waiter.pausedMs, 2000);
}

TEST_F(ShowFile, NameIsTrimmedAndFoundWhateverItsCase) {
  write("SPZ17.DAT", "frame\r\n");
  door::showFile(s.kit, "  " + (dir_ / "spz17.dat").string() + "  ");
  EXPECT_EQ(s.line.sent, sentLine("frame"));
}

TEST_F(ShowFile, EmptyFileShowsNothing) {
  const std::string path = write("spz10.dat", "");
  s.ds.cursorRow = 9;
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent, "");
  // The cursor is put at the top even when no line follows.
  EXPECT_EQ(s.ds.cursorRow, 1);
}

TEST_F(ShowFile, WithTheLocalDisplayOffOnlyTheCallerSeesIt) {
  const std::string path = write("spz11.dat", "one\r\ntwo\r\n");
  s.ds.screenDisplayOn = 0;
  door::showFile(s.kit, path);
  EXPECT_EQ(s.console.written, "");
  EXPECT_EQ(s.line.sent, sentLine("one") + sentLine("two"));
}

TEST_F(ShowFile, LocalModeSendsNothingToTheLine) {
  const std::string path = write("spz12.dat", "one\r\n");
  s.ds.localMode = 1;
  door::showFile(s.kit, path);
  EXPECT_EQ(s.line.sent, "");
  EXPECT_NE(s.console.written.find("one\r\n"), std::string::npos);
}

TEST_F(ShowFile, ReadErrorIsLeftToTheKitsErrorReport) {
  // Reading a process's memory from address 0 fails although the file exists.
  const std::string path = "/proc/self/mem";
  // Reads the file directly first, because a system may lack it or allow the read; the test is
  // then skipped rather than failed.
  bool readable = true;
  try {
    s.kit.sys.files.readFile(path);
  } catch (const platform::IoError&) {
    readable = false;
  }
  if (readable || !s.kit.sys.files.fileExists(path)) GTEST_SKIP() << "no unreadable file here";
  // Unlike a missing file, a failing read is not handled by showFile and reaches its caller.
  EXPECT_THROW(door::showFile(s.kit, path), platform::IoError);
}

}  // namespace
