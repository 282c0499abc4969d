#pragma once

// A write path run once whole, then again with the power cut at each of its file-system calls
// in turn. After each cut the directory is laid down as the disk keeps it (only what was
// synced; or every name, with the unsynced bytes cut short) and must hold each file whole: at
// its old content, its new one or a version the path renamed into place on the way. Cut after
// the path's last call, nothing it wrote may be missing but a log's last lines. The test's own
// next visit then runs on that directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace testing_support {

using Files = std::map<std::string, std::string>;
using Versions = std::map<std::string, std::set<std::string>>;

struct WritePath {
  const char* name;
  Files files;  // the directory before it
  std::function<void(TestKit&)> run;
};

inline void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

namespace power_loss {

inline bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

inline std::optional<std::string> find(const Files& files, const std::string& name) {
  const auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

// A temporary whose name reached the disk is cleared by a later start; the lock holds nothing.
inline bool isKept(const std::string& name) {
  return name.find(".tmp.") == std::string::npos && name != "sprizzle.lck";
}

// Why the file found after the power loss is not one the path could leave; empty when it is.
inline std::string notWhole(bool isLog, const std::optional<std::string>& before,
                            const std::optional<std::string>& after,
                            const std::optional<std::string>& found,
                            const std::set<std::string>& versions, bool pathEnded) {
  if (isLog) {
    // Old lines kept, then a beginning of the new ones.
    if (!found) return before && after ? "the log is gone" : "";
    if (before && *found == *before) return "";
    if (after && startsWith(*after, *found) &&
        (!before || !startsWith(*after, *before) || startsWith(*found, *before)))
      return "";
    return "the log is neither its old lines nor a beginning of its new ones";
  }
  if (pathEnded) return found == after ? "" : "the path ended, yet its write is lost";
  if (!found) return before && after ? "the file is gone" : "";
  if (*found == before || *found == after || versions.count(*found) != 0) return "";
  return "neither the old nor the new bytes but " + std::to_string(found->size()) + " others";
}

}  // namespace power_loss

class PowerLossLoop : public ScratchDirTest {
 protected:
  // Runs the path at every crash point, and next() on the directory each one left; stops at
  // the first that fails. The count of crash points, each taken both ways.
  int cutAtEveryCall(const WritePath& path, const std::function<void()>& next) {
    layDown(path.files);
    const Files before = filesNow();
    auto reference = makeKit();
    reference->files.modelDisk(dir_.string());
    runPath(path, *reference);
    const int calls = reference->files.calls();
    const Files after = filesNow();
    const Versions versions = reference->files.disk().renamedIn();
    const Versions moves = reference->files.disk().movedTo();
    EXPECT_GT(calls, 0);
    EXPECT_NE(before, after) << "the path wrote nothing";
    int points = 0;
    // The last one falls after the path's last call.
    for (int nth = 1; nth <= calls + 1 && !::testing::Test::HasFailure(); ++nth) {
      layDown(path.files);
      auto kit = makeKit();
      kit->files.modelDisk(dir_.string());
      kit->files.losePowerAt(nth);
      runPath(path, *kit);
      if (kit->files.powerLost() != (nth <= calls)) {
        ADD_FAILURE() << "the path took other calls than before";
        break;
      }
      // Both taken before the first is laid down over the directory.
      const DiskImage images[] = {kit->files.diskAfterPowerLoss(PowerLoss::kSyncedOnly),
                                  kit->files.diskAfterPowerLoss(PowerLoss::kNamesKeptDataCut)};
      for (const DiskImage& found : images) {
        SCOPED_TRACE("power lost at call " + std::to_string(nth) + " of " + std::to_string(calls) +
                     (&found == images ? ", only synced bytes and names kept"
                                       : ", every name kept, unsynced bytes cut"));
        expectWhole(found.files, before, after, versions, moves, nth > calls);
        restoreImage(dir_, found);
        next();
        // One crash point's report, not the same fault at every later one.
        if (::testing::Test::HasFailure()) return points;
      }
      ++points;
    }
    return points;
  }

  virtual std::unique_ptr<TestKit> makeKit() const { return std::make_unique<TestKit>(); }

  // Appended without a flush of their own: a power loss may take their last lines.
  std::set<std::string> logs_ = {"sprzl.log", "GTWICK.ERR"};
  // Files that only stand for a while, as flags: what the loss leaves of them is the next
  // visit's concern.
  std::set<std::string> flagExtensions_;

 private:
  void layDown(const Files& files) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) put(name, bytes);
  }
  // Every file under the directory, by path.
  Files filesNow() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
      if (entry.is_regular_file())
        files[entry.path().lexically_relative(dir_).string()] = contents(entry.path().string());
    return files;
  }

  // To its end or to the power loss; what it throws then is the loss's doing.
  static void runPath(const WritePath& path, TestKit& kit) {
    try {
      path.run(kit);
    } catch (const platform::ProgramEnd&) {
    } catch (const std::logic_error&) {
      throw;  // the disk model lost track: a fault of the test
    } catch (const std::exception&) {
    }
  }

  // Gone from its name, but whole under a name the path moved it to.
  static bool movedWhole(const std::string& name, const Files& found, const Files& before,
                         const Versions& moves) {
    const auto was = power_loss::find(before, name);
    const auto to = moves.find(name);
    if (found.count(name) != 0 || !was || to == moves.end()) return false;
    for (const std::string& target : to->second)
      if (power_loss::find(found, target) == was) return true;
    return false;
  }

  void expectWhole(const Files& found, const Files& before, const Files& after,
                   const Versions& versions, const Versions& moves, bool pathEnded) const {
    std::set<std::string> names;
    for (const Files* files : {&found, &before, &after})
      for (const auto& [name, bytes] : *files)
        if (power_loss::isKept(name) &&
            flagExtensions_.count(std::filesystem::path(name).extension().string()) == 0)
          names.insert(name);
    static const std::set<std::string> kNone;
    for (const std::string& name : names) {
      if (!pathEnded && movedWhole(name, found, before, moves)) continue;
      const auto it = versions.find(name);
      const std::string why = power_loss::notWhole(
          logs_.count(std::filesystem::path(name).filename().string()) != 0,
          power_loss::find(before, name), power_loss::find(after, name),
          power_loss::find(found, name), it == versions.end() ? kNone : it->second, pathEnded);
      EXPECT_EQ(why, "") << name;
    }
  }
};

}  // namespace testing_support
