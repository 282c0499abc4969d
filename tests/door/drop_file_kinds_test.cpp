// Every drop-file kind through the real start-up and exit: the kind's row chooses the reader
// by the file's name, and the writer by the number the reader stored, so that what the door
// hands back is what the BBS handed over, as the next door finds it.
#include "dropfiles/drop_file_kinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "door/door_dir.h"
#include "door/exit.h"
#include "door/start.h"
#include "support/drop_file_kinds.h"

namespace {

using door_test::crlfLines;
using door_test::endStatus;
using door_test::kReturned;
using testing_support::DropFileKindRow;
using testing_support::FakeFileSystem;

class DropFileKinds : public testing_support::ScratchDirTest,
                      public ::testing::WithParamInterface<DropFileKindRow> {
 protected:
  void handOver(const DropFileKindRow& row) {
    put("DOOR.CFG", crlfLines({row.configured, "Night Owl", "line three", "line four"}));
    for (const auto& [name, bytes] : row.handedOver) put(name, bytes);
  }
  // One visit from start to exit, as the game makes it; the files as the exit left them.
  std::map<std::string, std::string> visit(const DropFileKindRow& row,
                                           testing_support::TestKit& k) {
    k.ds.commandTail = "DOOR.CFG";
    EXPECT_EQ(endStatus([&] { door::startDoor(k.kit); }), kReturned);
    EXPECT_EQ(k.ds.dropFileKind, row.kind);
    const int renamed = k.files.count(FakeFileSystem::Call::kRename);
    EXPECT_EQ(endStatus([&] { door::exitDoor(k.kit, "N"); }), 0);
    EXPECT_EQ(k.files.count(FakeFileSystem::Call::kRename) - renamed,
              static_cast<int>(row.handedBack.size()))
        << "files replaced at exit";
    EXPECT_EQ(k.console.log.find("Error writing System File!!"), std::string::npos);
    std::map<std::string, std::string> left;
    for (const auto& [name, bytes] : row.handedOver) left[name] = contents(name);
    return left;
  }
};

TEST_P(DropFileKinds, startUpReadsItAndExitHandsBackOnlyItsOwnFiles) {
  const DropFileKindRow& row = GetParam();
  handOver(row);
  testing_support::TestKit first;
  const std::map<std::string, std::string> left = visit(row, first);
  const std::set<std::string> handedBack(row.handedBack.begin(), row.handedBack.end());
  for (const auto& [name, bytes] : row.handedOver) {
    if (!handedBack.contains(name)) {
      EXPECT_EQ(left.at(name), bytes) << name << " is the BBS's alone";
    }
  }

  // The next visit reads the files as this one left them: the same caller, the same kind,
  // and nothing that changes on its way back again.
  testing_support::TestKit next;
  const std::map<std::string, std::string> leftAgain = visit(row, next);
  EXPECT_EQ(next.ds.userName, first.ds.userName);
  EXPECT_EQ(next.ds.securityLevel, first.ds.securityLevel);
  EXPECT_EQ(next.ds.nodeNumber, first.ds.nodeNumber);
  EXPECT_EQ(leftAgain, left);
}

INSTANTIATE_TEST_SUITE_P(Registry, DropFileKinds,
                         ::testing::ValuesIn(testing_support::dropFileKindRows()),
                         [](const auto& info) { return std::string(info.param.caseName); });

TEST(DropFileKindRegistry, everyKindHasATestRowAndEveryRowAKind) {
  std::set<int> rows;
  for (const DropFileKindRow& row : testing_support::dropFileKindRows()) {
    EXPECT_TRUE(rows.insert(row.kind).second) << "two rows for kind " << row.kind;
    EXPECT_NE(dropfiles::kindNumbered(row.kind), nullptr) << row.caseName;
    // The fuzzers take the kind a path names from the rows.
    EXPECT_EQ(testing_support::expectedKindOf(row.configured), row.kind) << row.caseName;
  }
  for (const dropfiles::DropFileKind& kind : dropfiles::dropFileKinds())
    EXPECT_TRUE(rows.contains(kind.number)) << kind.listedAs << " has no test row";
}

}  // namespace
