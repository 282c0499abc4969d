// The caller's real terminal: Backspace sent as DEL, the sequences of cursor and function
// keys, the Enter pressed after a field that filled up, a terminal that answers the ANSI
// query at once, a UTF-8 terminal, and a hang-up while the door pauses.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/load_files.h"
#include "e2e/support/load_steps.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/texts.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using load::kToday;

// The door's clock runs a hundred times slower, and so do its sleeps: a wait that only time
// ends outlasts every step of a test, so reaching the next step shows that something else
// ended it. A short time on the door's clock (the Enter after a full field) is long here.
constexpr const char* kSlowClock = "@1994-07-04 14:03:22 x0.01";

// Glyphs the screens draw with: double and single lines, corners, blocks.
constexpr const char* kBoxGlyphs[] = {"═", "║", "╝", "─", "█", "▀", "▄"};

// The screen shows every one of the glyphs and no character that was not in the
// terminal's character set (a UTF-8 terminal shows U+FFFD for a lone PC byte).
::testing::AssertionResult drawsBoxes(const Screen& screen) {
  for (const char* glyph : kBoxGlyphs)
    if (!screen.contains(glyph))
      return ::testing::AssertionFailure() << "no " << glyph << " on the screen\n" << screen.dump();
  if (screen.contains("\uFFFD"))
    return ::testing::AssertionFailure() << "undecodable bytes on the screen\n" << screen.dump();
  return ::testing::AssertionSuccess();
}

class CallerTerminal : public ::testing::Test {
 protected:
  CallerTerminal() {
    dir.writeGameFiles(kToday, 7);
    SysopCfg config;
    config.daysPerPlay = "1";
    dir.writeSysopCfg(config);
    dir.writeDoorSys(DoorSys::typical());
    options.faketime = kSlowClock;
  }

  // The day's results for these keys at the cups and the price prompts: the cups made.
  ::testing::AssertionResult cupsMade(DoorRun& run, const std::string& cupsKeys,
                                      const std::string& priceKeys, int made) {
    Seat caller = run.callerSeat();
    if (auto r = visit::toStatusScreen(caller); !r) return r;
    if (auto r = load::toCupsPrompt(caller); !r) return r;
    if (auto r = play::answerCups(run, cupsKeys); !r) return r;
    play::Results results;
    if (auto r = play::answerPrice(run, priceKeys, results); !r) return r;
    if (results.cupsMade == made) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << results.cupsMade << " cups made, not " << made;
  }

  DoorDir dir;
  DoorOptions options;
};

TEST_F(CallerTerminal, delIsBackspace) {
  DoorRun run(dir.path(), options);
  EXPECT_TRUE(cupsMade(run,
                       "2\x7f"
                       "5",
                       "0.60", 5));
}

TEST_F(CallerTerminal, cursorKeysInFieldsAreDroppedWhole) {
  DoorRun run(dir.path(), options);
  EXPECT_TRUE(cupsMade(run, "1\x1b[D2\x1b[C\x1bOD\x1b[1;5A",
                       "0.\x1b[A"
                       "60\x1b[3~",
                       12));
}

TEST_F(CallerTerminal, keySequencesAtTheCommandPromptAreNoCommands) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  const size_t mark = run.caller().log().size();
  // Home ends in H (help) and F3 in R (redraw); both would clear the screen.
  caller.type("\x1b[H\x1bOH\x1bOR\x1b[A");
  ASSERT_TRUE(load::toCupsPrompt(caller));
  EXPECT_EQ(run.caller().log().find("\x1b[2J", mark), std::string::npos)
      << visible(run.caller().log().substr(mark));
}

struct FullField {
  const char* name;
  std::string enter;
};

void PrintTo(const FullField& value, std::ostream* out) { *out << value.name; }

class EnterAfterAFullField : public CallerTerminal,
                             public ::testing::WithParamInterface<FullField> {};

TEST_P(EnterAfterAFullField, staysWithTheFieldAndLeavesTheResultsUp) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));
  ASSERT_TRUE(load::toPricePrompt(caller, "5"));
  // Six characters fill the price field; the Enter after them is the caller's habit.
  caller.type("0.6000" + GetParam().enter);
  ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 23, visit::kPressEnter));
  // This Y leaves the results. Had the Enter left them already, it would answer the top-ten
  // question instead, and the list would be shown.
  caller.type("Y");
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(run.caller().log().find("Top Ten Scores"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Endings, EnterAfterAFullField,
                         ::testing::Values(FullField{"cr", "\r"}, FullField{"crLf", "\r\n"},
                                           FullField{"crNul", std::string("\r\0", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallerTerminal, aKeyTypedOnPastAFullPriceLeavesTheResultsUp) {
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(load::toCupsPrompt(caller));
  ASSERT_TRUE(load::toPricePrompt(caller, "5"));
  // The seventh key of a six-character price comes before the takings do: it is dropped, not
  // taken as the key that leaves them.
  caller.type("0.60007");
  ASSERT_TRUE(run.waitForTextOnRow(run.caller(), 23, visit::kPressEnter));
  caller.type("Y");
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(run.caller().log().find("Top Ten Scores"), std::string::npos);
}

TEST_F(CallerTerminal, anAnsiAnswerEndsTheWaitAndIsTakenAway) {
  // On the slow clock only the answer can end the wait for it in time.
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::untilPlayStarts(caller));
  const std::string& log = run.caller().log();
  const size_t query = log.find("\x1b[6n");
  ASSERT_NE(query, std::string::npos);
  // The probe for UTF-8 follows the answer, and the opening screen the probe's answer.
  const size_t probe = log.find("\xc3\xa9\x1b[6n", query);
  ASSERT_NE(probe, std::string::npos) << visible(log.substr(0, 200));
  EXPECT_LT(probe, log.find("\x1b[2J"));
  // Not a byte of either answer is left to be taken as a key: Enter is the first one.
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  EXPECT_TRUE(run.expectExit(0));
}

// A caller whose terminal answers a query with an endless stream of bytes that never make a
// report. On the slow clock the waits would outlast the test: only their bound on the bytes
// read can let the door go on, while the stream still runs, to its opening screen.
struct Flood {
  const char* name;
  bool answerFirst;  // the first query is answered, so the stream meets the UTF-8 probe
};

void PrintTo(const Flood& value, std::ostream* out) { *out << value.name; }

class FloodedAnswer : public CallerTerminal, public ::testing::WithParamInterface<Flood> {};

TEST_P(FloodedAnswer, endsTheWaitWhileTheStreamRuns) {
  options.answerAnsiQuery = false;
  DoorRun run(dir.path(), options);
  Screen& screen = run.caller();
  ASSERT_TRUE(run.waitForBytes(screen, "\x1b[6n"));
  std::string flooded = "\x1b[6n";
  if (GetParam().answerFirst) {
    run.type("\x1b[1;2R");
    flooded = "\xc3\xa9\x1b[6n";
    ASSERT_TRUE(run.waitForBytes(screen, flooded));
  }
  const size_t mark = screen.log().find(flooded) + flooded.size();
  std::atomic<bool> stop = false;
  size_t sent = 0;
  std::thread stream([&] { sent = run.flood("\x1b[12;", Deadline(30s), &stop); });
  const auto opened = run.waitForBytesAfter(screen, mark, "\x1b[2J");
  stop = true;
  stream.join();
  ASSERT_TRUE(opened) << sent << " bytes sent";
  // The stream's bytes were keys after that; the door still answers the line.
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Waits, FloodedAnswer,
                         ::testing::Values(Flood{"atTheAnsiQuery", false},
                                           Flood{"atTheUtf8Probe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Charset {
  const char* name;
  Encoding terminal;
  const char* setting;  // SPRIZZLE_CHARSET; none when empty
  bool sentInUtf8;
  bool probed;
};

void PrintTo(const Charset& value, std::ostream* out) { *out << value.name; }

class CallerCharset : public CallerTerminal, public ::testing::WithParamInterface<Charset> {};

TEST_P(CallerCharset, boxesReachTheCallerAsItsTerminalShowsThem) {
  const Charset& c = GetParam();
  options.callerTerminal = c.terminal;
  if (*c.setting != '\0') options.extraEnvironment = {std::string("SPRIZZLE_CHARSET=") + c.setting};
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  const std::string& log = screen.log();
  EXPECT_EQ(log.find("\xc3\xa9\x1b[6n") != std::string::npos, c.probed);
  // Two double lines, as the PC's bytes and in UTF-8.
  EXPECT_EQ(log.find("\xe2\x95\x90\xe2\x95\x90") != std::string::npos, c.sentInUtf8);
  EXPECT_EQ(log.find("\xcd\xcd") != std::string::npos, !c.sentInUtf8);
  const bool matches = c.sentInUtf8 == (c.terminal == Encoding::kUtf8);
  if (!matches) return;
  EXPECT_TRUE(drawsBoxes(screen));
  // The high-score screen is a screen file of its own.
  caller.type("V");
  ASSERT_TRUE(run.waitForTextAt(screen, 11, 30, "Nobody"));
  EXPECT_TRUE(screen.contains("╔")) << screen.dump();
  EXPECT_FALSE(screen.contains("\uFFFD")) << screen.dump();
  caller.type("\r");
  ASSERT_TRUE(run.waitForTextAt(screen, 20, 64, ">"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  EXPECT_TRUE(run.expectExit(0));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CallerCharset,
    ::testing::Values(Charset{"utf8Terminal", Encoding::kUtf8, "", true, true},
                      Charset{"eightBitTerminal", Encoding::kCp437, "", false, true},
                      Charset{"utf8TerminalBehindATranslatingBbs", Encoding::kUtf8, "cp437", false,
                              false},
                      Charset{"utf8Setting", Encoding::kUtf8, "utf8", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Pause {
  const char* name;
  bool answers;      // the caller's terminal answers the ANSI query
  int playedBefore;  // plays today already: 3 is all there are
  const char* shown;
};

void PrintTo(const Pause& value, std::ostream* out) { *out << value.name; }

class HangUpOnASocketDuringAPause : public CallerTerminal,
                                    public ::testing::WithParamInterface<Pause> {};

TEST_P(HangUpOnASocketDuringAPause, endsTheDoorAtOnce) {
  const Pause& p = GetParam();
  dir.write("players.dat", playersDat({{"JOHN SMITH", kToday, p.playedBefore}}));
  options.line = CallerLine::kSocket;
  options.answerAnsiQuery = p.answers;
  // On the slow clock no pause ends by itself in time.
  DoorRun run(dir.path(), options);
  if (p.answers)
    ASSERT_TRUE(run.waitForText(run.caller(), p.shown));
  else
    ASSERT_TRUE(run.waitForBytes(run.caller(), p.shown));
  run.hangUp();
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_NE(dir.read("DOOR.SYS"), DoorSys::typical().bytes()) << "DOOR.SYS was not written back";
  EXPECT_FALSE(dir.exists("GTWICK.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Pauses, HangUpOnASocketDuringAPause,
                         ::testing::Values(Pause{"waitForTheAnsiAnswer", false, 0, "\x1b[6n"},
                                           Pause{"outOfPlaysNotice", true, 3,
                                                 "Sorry, you are out of plays"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
