// The sysop's console program attached to running visits: the built door in a scratch door
// directory with the caller on each kind of line, and the built sprizzle-console on a terminal
// of its own, both screens rendered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/support/console_client.h"
#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/play_steps.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

constexpr const char* kDetach = "\x1d";

// Rows of two screens cell by cell: character, colours, blink; the cells that differ.
::testing::AssertionResult sameRows(const Screen& expected, const Screen& actual, int firstRow,
                                    int lastRow) {
  std::string differ;
  int count = 0;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 1; column <= 80; ++column) {
      const Cell a = expected.cell(row, column), b = actual.cell(row, column);
      if (a.text != b.text || a.fg != b.fg || a.bg != b.bg || a.blink != b.blink) {
        if (++count <= 8)
          differ += " " + std::to_string(row) + "," + std::to_string(column) + " '" + a.text +
                    "'/'" + b.text + "'";
      }
    }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << differ << "\nexpected:\n"
                                       << expected.dump() << "attached:\n"
                                       << actual.dump();
}

class Attach : public TypicalDoorTest {
 protected:
  // The visit's socket is there once the start-up has read the drop file.
  ::testing::AssertionResult waitForSocket(DoorRun& run, int node = 1) {
    const std::string path = dir.pathOf("nodes/" + std::to_string(node) + ".sock");
    if (run.waitUntil([&] {
          struct stat st {};
          return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        }, stepDeadline()))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no socket at " << path;
  }

  ConsoleClientOptions attachOptions(int node = 1) {
    ConsoleClientOptions options;
    options.arguments = {dir.path(), std::to_string(node)};
    return options;
  }

  // The attached console shows the caller's text rows as the caller's terminal does.
  ::testing::AssertionResult showsCallersScreen(DoorRun& run, ConsoleClient& console) {
    // Both settle: the same rows on both, read after the door has gone quiet.
    const bool same = console.waitUntil(&run, [&] {
      return sameRows(run.caller(), console.screen(), 1, 23);
    });
    if (same) return ::testing::AssertionSuccess();
    return sameRows(run.caller(), console.screen(), 1, 23);
  }
};

TEST_F(Attach, aWholePlayIsWatchedWithChatMoreTimeAndEjectFromTheConsole) {
  DoorRun run(dir.path());
  ASSERT_TRUE(waitForSocket(run));
  ConsoleClient console(attachOptions());
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  ASSERT_TRUE(showsCallersScreen(run, console));
  // The status rows as the door draws them locally, with the detach key in a gap of row 25.
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console.screen().rowText(24) == console::typicalRow24(8);
  })) << console.screen().dump();
  EXPECT_EQ(console.screen().text(25, 51, 8), "^]Detach");
  EXPECT_TRUE(console::statusColours(console.screen(), 2));

  play::DayPlayed day;
  ASSERT_TRUE(play::playDay(run, "10", "25", day));
  ASSERT_TRUE(showsCallersScreen(run, console));

  // Chat from the attached console, both ways, with the texts of a local chat.
  console.type(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 1, 1, "Sysop CHAT active at 14:0"));
  ASSERT_TRUE(console.waitForTextAt(&run, 1, 1, "Sysop CHAT active at 14:0"));
  caller.type("hi sysop");
  ASSERT_TRUE(console.waitForTextAt(&run, 3, 1, "hi sysop"));
  EXPECT_EQ(console.screen().cell(3, 1).fg, 10);
  console.type("\rhello caller");
  ASSERT_TRUE(run.waitForTextAt(run.caller(), 4, 1, "hello caller"));
  ASSERT_TRUE(showsCallersScreen(run, console));
  console.type(console::kEsc);
  ASSERT_TRUE(run.waitForBytes(run.caller(), "Sysop CHAT ended at 14:0"));
  // The caller's screen comes back, on both.
  ASSERT_TRUE(play::waitForCommandPrompt(run));
  ASSERT_TRUE(showsCallersScreen(run, console));

  // Five minutes more, shown on the attached status line.
  const int before = console::statusTimes(console.screen()).left;
  ASSERT_GT(before, 0);
  console.type(console::kUp);
  ASSERT_TRUE(console.waitUntil(&run, [&] {
    return console::statusTimes(console.screen()).left == before + 5;
  })) << console.screen().dump();

  // F8 ejects the caller: the farewell, the drop file written back, the console told.
  console.type(console::kF8);
  ASSERT_TRUE(run.waitForText(run.caller(), visit::kThankYou));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_EQ(console.waitForExit(&run), 0);
  EXPECT_NE(console.log().find("The visit has ended."), std::string::npos)
      << console.screen().dump();
  EXPECT_EQ(dir.read("DOOR.SYS"), doorSys.rewrittenWith(before + 5).bytes());
  EXPECT_FALSE(dir.exists("nodes/1.sock"));
}

}  // namespace
}  // namespace e2e
