#pragma once

#include <stdexcept>
#include <string>

#include "dropfiles/door_state.h"
#include "platform/platform.h"

namespace dropfiles {

// The drop file is smaller than its format's minimum size: the start-up shows "Error reading "
// and the path on the local screen and ends, writing nothing.
class TooSmallFile : public std::runtime_error {
 public:
  explicit TooSmallFile(std::string path)
      : std::runtime_error("Error reading " + path), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The drop file says the BBS has no caller for the door (PCBOARD.SYS with no connection
// speed): the start-up ends the door without a word. Readers only report it.
class NoCaller : public std::runtime_error {
 public:
  explicit NoCaller(const std::string& path) : std::runtime_error(path + " names no caller") {}
};

// Readers fill the record from the file at ds.dropFilePath and set ds.dropFileKind; writers
// put it back. Failures are errors::KitError, those of the file layer included. The USERS.SYS
// pair and the readers that need the clock are declared with their format.
void readDoorSys(DoorState& ds, platform::FileSystem& files);
void writeDoorSys(const DoorState& ds, platform::FileSystem& files);
void readPcboardSys(DoorState& ds, platform::FileSystem& files,
                    const platform::Environment& environment);
void writePcboardSys(const DoorState& ds, platform::FileSystem& files);
void readCallInfo(DoorState& ds, platform::FileSystem& files);
void writeCallInfo(const DoorState& ds, platform::FileSystem& files);
void readChainTxt(DoorState& ds, platform::FileSystem& files);
void writeDorInfo(const DoorState& ds, platform::FileSystem& files);
void writeSfDoors(const DoorState& ds, platform::FileSystem& files);
void readUserInfo(DoorState& ds, platform::FileSystem& files);

}  // namespace dropfiles
