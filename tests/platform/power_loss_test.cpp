// Each change the file layer makes is on the disk by the time it returns: the power lost right
// after it finds the tree as the change left it. Only appends are left to the kernel's flush.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/files.h"
#include "support/case_names.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::PowerLoss;
using Files = std::map<std::string, std::string>;

struct Change {
  const char* name;
  Files before;
  std::function<void(platform::FileSystem&)> make;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

const Change kChanges[] = {
    {"a new file", {}, [](auto& files) { files.writeFileAtomic("new.dat", "new"); }},
    {"a rewritten file",
     {{"maint.dat", "old"}},
     [](auto& files) { files.writeFileAtomic("MAINT.DAT", "new bytes"); }},
    {"a deleted file",
     {{"sprzl33.bul", "list"}},
     [](auto& files) { files.removeFile("sprzl33.bul"); }},
    {"a file moved to another folder",
     {{"in/a.lgp", "packet"}, {"held/keep", ""}},
     [](auto& files) { files.moveFile("in/a.lgp", "held/a.lgp"); }},
    {"a file renamed in its folder",
     {{"in/a.lgp", "packet"}},
     [](auto& files) { files.moveFile("in/a.lgp", "in/b.lgp"); }},
    {"new folders and a file in them",
     {},
     [](auto& files) {
       files.makeDirectories("league/current");
       files.writeFileAtomic("league/current/21-1-100.lgp", "standing");
     }},
    {"a copy into a folder",
     {{"sprzl33.blt", "bulletin"}, {"bbs/keep", ""}},
     [](auto& files) { files.copyFile("sprzl33.blt", "bbs"); }},
};

class PowerLossAfter : public testing_support::ScratchDirTest,
                       public ::testing::WithParamInterface<Change> {
 protected:
  testing_support::DiskImage treeNow() const {
    testing_support::DiskImage tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      const std::string path = entry.path().lexically_relative(dir_).string();
      if (entry.is_directory()) tree.directories.insert(path);
      if (entry.is_regular_file()) tree.files[path] = contents(entry.path().string());
    }
    return tree;
  }
};

TEST_P(PowerLossAfter, findsTheChangeOnTheDisk) {
  for (const auto& [name, bytes] : GetParam().before) put(name, bytes);
  files.modelDisk(dir_.string());
  GetParam().make(files);
  const testing_support::DiskImage now = treeNow();
  for (const PowerLoss how : {PowerLoss::kSyncedOnly, PowerLoss::kNamesKeptDataCut}) {
    const testing_support::DiskImage found = files.diskAfterPowerLoss(how);
    EXPECT_EQ(found.files, now.files) << static_cast<int>(how);
    EXPECT_EQ(found.directories, now.directories) << static_cast<int>(how);
  }
}

INSTANTIATE_TEST_SUITE_P(FileLayer, PowerLossAfter, ::testing::ValuesIn(kChanges),
                         testing_support::namedBy([](const Change& c) { return c.name; }));

class FileLayerPowerLoss : public testing_support::ScratchDirTest {};

// A log line costs no flush of its own: the power lost after it takes the line, or the end of
// it, and never what was there before.
TEST_F(FileLayerPowerLoss, anAppendIsLeftToTheKernelsFlush) {
  put("sprzl.log", "old line\r\n");
  files.modelDisk(dir_.string());
  files.appendFile("sprzl.log", "new line\r\n");
  files.appendFile("league.log", "first\n");
  EXPECT_EQ(files.diskAfterPowerLoss(PowerLoss::kSyncedOnly).files,
            (Files{{"sprzl.log", "old line\r\n"}}));
  EXPECT_EQ(files.diskAfterPowerLoss(PowerLoss::kNamesKeptDataCut).files,
            (Files{{"league.log", "fir"}, {"sprzl.log", "old line\r\nnew l"}}));
}

// The power lost in the middle: the call it cuts and every call after it change nothing.
TEST_F(FileLayerPowerLoss, callsAfterThePowerLossFailAndChangeNothing) {
  put("maint.dat", "old");
  files.modelDisk(dir_.string());
  files.losePowerAt(1);
  EXPECT_THROW(files.writeFileAtomic("maint.dat", "new"), platform::IoError);
  EXPECT_THROW(files.readFile("maint.dat"), platform::IoError);
  EXPECT_TRUE(files.powerLost());
  EXPECT_EQ(contents("maint.dat"), "old");
  EXPECT_EQ(files.diskAfterPowerLoss(PowerLoss::kSyncedOnly).files, (Files{{"maint.dat", "old"}}));
}

// The change is made and cannot be taken back by then: a directory that refuses the flush
// leaves it to the kernel's own, and the write is not reported as failed.
TEST_F(FileLayerPowerLoss, aDirectoryThatCannotBeFlushedFailsNoWrite) {
  using Call = testing_support::FakeFileSystem::Call;
  put("sprzl33.bul", "list");
  put("in/a.lgp", "packet");
  files.fail(Call::kSyncDirectory, 1, EIO);
  files.fail(Call::kSyncDirectory, 2, EIO);
  files.fail(Call::kSyncDirectory, 3, EIO);
  EXPECT_NO_THROW(files.writeFileAtomic("maint.dat", "new"));
  EXPECT_TRUE(files.removeFile("sprzl33.bul"));
  EXPECT_NO_THROW(files.moveFile("in/a.lgp", "in/b.lgp"));
  EXPECT_EQ(files.count(Call::kSyncDirectory), 3);
  EXPECT_EQ(contents("maint.dat"), "new");
  EXPECT_FALSE(exists("sprzl33.bul"));
  EXPECT_EQ(contents("in/b.lgp"), "packet");
}

}  // namespace
