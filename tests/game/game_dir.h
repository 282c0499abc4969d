#pragma once

// A scratch game directory made current for each test, helpers to lay files down and look at
// them byte for byte, and a fake machine to go with it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/screen_log.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace testing_support {

class GameDirTest : public ScratchDirTest {
 protected:
  // Every file of the directory but the lock, by name, with its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name != "sprizzle.lck") files[name] = contents(name);
    }
    return files;
  }
};

// True while some holder, this process included, has the current directory's lock.
inline bool gameDirectoryLocked() {
  const int fd = ::open("sprizzle.lck", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

// Counts what the door sends to a remote caller while the game directory is locked.
struct LockedSends {
  int sends = 0;
  int whileLocked = 0;
  void watch(TestKit& kit) {
    kit.ds.localMode = 0;
    kit.ds.ansiTerminal = -1;
    kit.ds.ansiColor = -1;
    kit.line.opened = true;
    kit.line.onSend = [this] {
      ++sends;
      if (gameDirectoryLocked()) ++whileLocked;
    };
  }
};

// The door state of the sysop playing at the console, as the start-up leaves it for LOCAL.
inline void asLocalPlayer(dropfiles::DoorState& ds) {
  ds.programName = "Sprizzle!";
  ds.programFileBase = "SPRZL33";
  ds.userName = "JOHN DOE";
  ds.localMode = 1;
  ds.ansiTerminal = -1;
  ds.ansiColor = -1;
  ds.screenDisplayOn = -1;
  ds.minutesLeft = 999;
  ds.timeLeftMinutes = 999;
  ds.keyboardTimeoutSeconds = 240;
  ds.commandTail = "DOOR.CFG LOCAL";
}

// The same with a fake machine whose clock reads 07-04-1994 14:03:22.
class GameKitTest : public GameDirTest {
 protected:
  TestKit tk;
};

// The sysop playing at the console on such a machine: the keys it types, and what the door
// showed it with the colours left out.
class LocalPlayerTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    asLocalPlayer(t.ds);
  }

  void keys(const std::string& typed) {
    for (char c : typed) t.console.keys.push_back(std::string(1, c));
  }
  bool shown(const std::string& text) const {
    return withoutEscapes(t.console.written).find(text) != std::string::npos;
  }

  TestKit t;
};

}  // namespace testing_support
