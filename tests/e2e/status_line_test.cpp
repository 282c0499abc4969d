// The two status rows under the door's text on the sysop's console, and that they stay the
// sysop's: the caller never gets them and the door's scrolling text never moves them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/console_steps.h"
#include "e2e/support/door_dir.h"
#include "e2e/support/door_run.h"
#include "e2e/support/texts.h"
#include "e2e/support/typical_door.h"
#include "e2e/support/visit.h"

namespace e2e {
namespace {

using console::placed;

struct StatusCase {
  const char* name;
  std::vector<std::pair<int, std::string>> doorSysLines;  // changes to the typical caller
  int nodeCells;
  std::string row24;
  std::string row25;
};

// Names the case in failure messages and test lists.
void PrintTo(const StatusCase& value, std::ostream* out) { *out << value.name; }

class SysopStatusRows : public ::testing::TestWithParam<StatusCase> {};

// The clock stands at 14:03:31, so no refresh by the clock redraws the rows while they are read.
TEST_P(SysopStatusRows, showTheCallerAndTheTimeFiguresAfterStartUp) {
  const StatusCase& c = GetParam();
  DoorDir dir;
  dir.writeGameFiles("07-04-1994", 7);
  DoorSys doorSys = DoorSys::typical();
  for (const auto& [line, text] : c.doorSysLines) doorSys.set(line, text);
  dir.writeDoorSys(doorSys);
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:31";
  DoorRun run(dir.path(), options);
  ASSERT_TRUE(visit::untilPlayStarts(run.callerSeat()));

  Screen& console = run.console();
  ASSERT_TRUE(console::waitForRow(run, console, 24, c.row24));
  ASSERT_TRUE(console::waitForRow(run, console, 25, c.row25));
  EXPECT_TRUE(console::statusColours(console, c.nodeCells));
  EXPECT_EQ(run.caller().rowText(24), "");
  EXPECT_EQ(run.caller().rowText(25), "");
}

INSTANTIATE_TEST_SUITE_P(
    Callers, SysopStatusRows,
    ::testing::Values(
        StatusCase{"typical", {}, 2, console::typicalRow24(8), console::typicalRow25(60, "14:03")},
        // A two-digit node needs no blank after it; without an error-correcting modem there
        // is no E; an evening logon is 1023 minutes before 14:03 of the next day.
        StatusCase{"twoDigitNodeLateLogonLongTime",
                   {{4, "12"}, {38, "N"}, {44, "21:00"}, {18, "72000"}, {19, "1200"}, {15, "20"}},
                   2,
                   placed({{1, "12(38400) JOHN SMITH"},
                           {32, "Sprizzle! v3.30"},
                           {70, "1023"},
                           {75, "21:00"}}),
                   placed({{1, "G"},
                           {3, "(07-01-94)"},
                           {15, "Sec(0)=20"},
                           {27, "Times On=42  Up:Dn=3:12"},
                           {60, "HOME=Help"},
                           {70, "1200"},
                           {75, "14:03"}})},
        // A name that runs past the centre column pushes the title two columns right of it.
        StatusCase{"longNameFewCalls",
                   {{10, "BARTHOLOMEW JEBEDIAH SMITHERSON"}, {16, "5"}, {17, "12/25/93"}},
                   2,
                   placed({{1, "1 (38400E) BARTHOLOMEW JEBEDIAH SMITHERSON"},
                           {45, "Sprizzle! v3.30"},
                           {70, "   8"},
                           {75, "13:55"}}),
                   placed({{1, "G"},
                           {3, "(12-25-93)"},
                           {15, "Sec(0)=110"},
                           {27, "Times On= 5   Up:Dn=3:12"},
                           {60, "HOME=Help"},
                           {70, "  60"},
                           {75, "14:03"}})},
        StatusCase{"thousandsOfCalls",
                   {{16, "1234"}, {28, "1000"}, {29, "20000"}},
                   2,
                   console::typicalRow24(8),
                   placed({{1, "G"},
                           {3, "(07-01-94)"},
                           {15, "Sec(0)=110"},
                           {27, "Times On=1,234  Up:Dn=1000:20000"},
                           {60, "HOME=Help"},
                           {70, "  60"},
                           {75, "14:03"}})},
        StatusCase{"tensOfThousandsOfCalls",
                   {{16, "12345"}},
                   2,
                   console::typicalRow24(8),
                   placed({{1, "G"},
                           {3, "(07-01-94)"},
                           {15, "Sec(0)=110"},
                           {27, "Times On=12,345  Up:Dn=3:12"},
                           {60, "HOME=Help"},
                           {70, "  60"},
                           {75, "14:03"}})}),
    [](const auto& info) { return std::string(info.param.name); });

class SysopStatusLine : public TypicalDoorTest {};

TEST_F(SysopStatusLine, refreshesTheTimeFiguresAsTheClockRuns) {
  DoorOptions options;
  // Thirty times faster: two minutes pass in four seconds, well before the idle caller's
  // four minutes run out.
  options.faketime = "@1994-07-04 14:03:00 x30";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();
  ASSERT_TRUE(run.waitUntil(
      [&] {
        return console.rowText(24) == console::typicalRow24(8) &&
               console.rowText(25) == console::typicalRow25(60, "14:03");
      },
      stepDeadline()))
      << console.dump();

  // At 14:05:00 the clock refresh redraws all three figures.
  ASSERT_TRUE(run.waitUntil(
      [&] {
        return console.rowText(24) == console::typicalRow24(10) &&
               console.rowText(25) == console::typicalRow25(58, "14:05");
      },
      Deadline(15s)))
      << console.dump();
  EXPECT_TRUE(console::statusColours(console, 2));

  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

TEST_F(SysopStatusLine, neverReachesTheCallersScreen) {
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:00 x30";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  Screen& screen = run.caller();
  auto rowsBelowTheTextAreEmpty = [&] {
    return ::testing::AssertionResult(screen.rowText(24).empty() && screen.rowText(25).empty())
           << screen.dump();
  };

  ASSERT_TRUE(visit::untilPlayStarts(caller));
  EXPECT_TRUE(rowsBelowTheTextAreEmpty());
  ASSERT_TRUE(visit::toStatusScreen(caller));
  EXPECT_TRUE(rowsBelowTheTextAreEmpty());
  // Let the clock redraw the figures a few times meanwhile.
  ASSERT_TRUE(run.waitForTextAt(run.console(), 25, 75, "14:05", Deadline(15s)));
  EXPECT_TRUE(rowsBelowTheTextAreEmpty());
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  EXPECT_TRUE(rowsBelowTheTextAreEmpty());
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
  EXPECT_TRUE(rowsBelowTheTextAreEmpty());

  for (const char* status :
       {"HOME=Help", "Sec(0)=", "Times On=", "Sprizzle! v3.30", "(38400", "13:55", "Up:Dn="})
    EXPECT_EQ(screen.log().find(status), std::string::npos) << status;
  // Every position the caller is sent lies in the text area.
  std::string log = screen.log();
  for (const char* row : {"\x1b[24;", "\x1b[25;"})
    EXPECT_EQ(log.find(row), std::string::npos) << visible(row);
}

TEST_F(SysopStatusLine, staysInPlaceWhileTheDoorsTextScrollsAboveIt) {
  DoorOptions options;
  options.faketime = "@1994-07-04 14:03:31";
  DoorRun run(dir.path(), options);
  Seat caller = run.callerSeat();
  ASSERT_TRUE(visit::toStatusScreen(caller));
  Screen& console = run.console();

  // Thirty lines of chat from row 3 push the text up by nine rows past the last one.
  run.typeLocal(console::kF10);
  ASSERT_TRUE(run.waitForTextAt(console, 1, 1, "Sysop CHAT active at 14:03"));
  std::string lines;
  for (int n = 1; n <= 30; ++n)
    lines += "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r";
  caller.type(lines);
  ASSERT_TRUE(console::waitForRow(run, console, 22, "line 30"));
  for (int row = 1; row <= 22; ++row) {
    int n = row + 8;
    EXPECT_EQ(console.rowText(row), "line " + std::string(n < 10 ? "0" : "") + std::to_string(n))
        << row;
  }
  EXPECT_EQ(console.rowText(23), "");
  EXPECT_EQ(console.cell(22, 1).fg, 10);
  EXPECT_EQ(console.rowText(24), console::typicalRow24(8));
  EXPECT_EQ(console.rowText(25), console::typicalRow25(60, "14:03"));
  EXPECT_TRUE(console::statusColours(console, 2));

  // The sysop's answer on the bottom row of the text area, still above the status rows.
  run.typeLocal("bye now");
  ASSERT_TRUE(run.waitForTextAt(console, 23, 1, "bye now"));
  EXPECT_EQ(console.rowText(24), console::typicalRow24(8));
  EXPECT_EQ(console.rowText(25), console::typicalRow25(60, "14:03"));
  EXPECT_EQ(run.caller().rowText(24), "");
  EXPECT_EQ(run.caller().rowText(25), "");

  run.typeLocal(console::kEsc);
  ASSERT_TRUE(run.waitForBytes(run.caller(), "Sysop CHAT ended at 14:03"));
  ASSERT_TRUE(visit::quitToTopTenQuestion(caller));
  ASSERT_TRUE(visit::declineTopTen(caller));
  ASSERT_TRUE(run.expectExit(0));
}

}  // namespace
}  // namespace e2e
