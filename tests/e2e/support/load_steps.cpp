/*
 * Drives a door from the caller's seat by typing an answer and waiting for the next screen, so no
 * step types ahead of its prompt. The steps must run in the order of the play: status screen,
 * cups, price, results, top-ten question. playVisit demands that all of them succeed and the door
 * exits with 0; playAsFarAsItGoes runs the same chain but accepts an exit at any point as the
 * outcome.
 */
#include "e2e/support/load_steps.h"

#include <regex>

#include "e2e/support/play_steps.h"
#include "e2e/support/visit.h"

namespace e2e::load {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// N is sent without Enter, unlike the cups and the price, which end in a CR. The second wait is
// for the > after the question, so the next answer is typed only when the prompt is complete.
AssertionResult toCupsPrompt(const Seat& seat) {
  seat.type("N");
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 9, "How many cups to make?"); !r) return r;
  return seat.run.waitForTextAt(seat.screen, 9, 31, ">");
}

AssertionResult toPricePrompt(const Seat& seat, std::string_view cups) {
  seat.type(std::string(cups) + "\r");
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 15, "Price per cup"); !r) return r;
  return seat.run.waitForTextAt(seat.screen, 15, 21, ">");
}

AssertionResult toResults(const Seat& seat, std::string_view price, long& cashCents) {
  seat.type(std::string(price) + "\r");
  // The figures are on the screen before the prompt under them.
  if (auto r = seat.run.waitForTextOnRow(seat.screen, 23, visit::kPressEnter); !r) return r;
  // The profit where the play writes it.
  const std::string figure = play::wordAt(seat.screen, 14, 13);
  // A loss is read as a negative amount: -$0.40 gives 100 - 40 = 60 cents. Text that is no amount
  // fails the step and leaves cashCents untouched.
  auto profit = centsOf(figure);
  if (!profit) return AssertionFailure() << "the profit \"" << figure << "\" is no amount";
  cashCents = 100 + *profit;
  return AssertionSuccess();
}

AssertionResult playVisit(DoorRun& run, const Play& play, long& cashCents,
                          std::string_view playsPerDay) {
  Seat caller = run.callerSeat();
  if (auto r = visit::toStatusScreen(caller, playsPerDay); !r) return r;
  // Both branches lead to the top-ten question, so the ending below serves either. Without a day
  // played, the score is the starting 100 cents, and cups and price are ignored.
  if (!play.oneDay) {
    cashCents = 100;
    if (auto r = visit::quitToTopTenQuestion(caller); !r) return r;
  } else {
    if (auto r = toCupsPrompt(caller); !r) return r;
    if (auto r = toPricePrompt(caller, std::to_string(play.cups)); !r) return r;
    if (auto r = toResults(caller, play.price, cashCents); !r) return r;
    // The play's only day is over: Enter goes on to the end of the play.
    caller.type("\r");
  }
  if (auto r = visit::declineTopTen(caller); !r) return r;
  return run.expectExit(0);
}

AssertionResult playAsFarAsItGoes(DoorRun& run, int& status) {
  Seat caller = run.callerSeat();
  // A step that failed because the door had ended is where the visit stopped.
  auto stopped = [&](AssertionResult failed) {
    // A failed wait may come just before the door's exit is seen, hence up to two more seconds. If
    // the door still runs after that, the step's own failure is returned.
    std::optional<int> ended = run.waitForExit(Deadline(2s));
    if (!ended) return failed;
    status = *ended;
    return AssertionSuccess();
  };
  long cash = 0;
  if (auto r = visit::toStatusScreen(caller); !r) return stopped(r);
  if (auto r = toCupsPrompt(caller); !r) return stopped(r);
  if (auto r = toPricePrompt(caller, "50"); !r) return stopped(r);
  if (auto r = toResults(caller, ".25", cash); !r) return stopped(r);
  caller.type("\r");
  if (auto r = visit::declineTopTen(caller); !r) return stopped(r);
  // Getting through the whole play is no demand for status 0: the caller receives whatever status
  // the door ended with.
  std::optional<int> ended = run.waitForExit();
  if (!ended) return AssertionFailure() << "the door did not end";
  status = *ended;
  return AssertionSuccess();
}

// Rows are searched from the top and the first match wins. The game's message may start anywhere
// in a row, and its file name ends at the first ": cannot be "; the kit's line has to fill the
// row.
std::string fileNamedOnConsole(Screen& console) {
  static const std::regex kGame(R"(sprizzle: (.+?): cannot be .*)");
  static const std::regex kKit(R"( *File: (.+))");
  for (int row = 1; row <= console.rows(); ++row) {
    const std::string text = console.rowText(row);
    std::smatch m;
    if (std::regex_search(text, m, kGame) || std::regex_match(text, m, kKit)) return m[1];
  }
  return {};
}

void writeDoorCfgAs(const DoorDir& dir, std::string_view name, std::string_view dropFilePath) {
  dir.write(name, std::string(dropFilePath) + "\r\n" + kBbsName + "\r\nSYSOP NAME\r\nNOT USED\r\n");
}

DoorSys callerDoorSys(std::string_view userName, int node) {
  DoorSys doorSys = DoorSys::typical();
  doorSys.set(10, std::string(userName));
  doorSys.set(4, std::to_string(node));
  return doorSys;
}

}  // namespace e2e::load
