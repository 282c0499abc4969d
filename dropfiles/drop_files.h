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

// Readers fill the record from the file at ds.dropFilePath and set ds.dropFileKind; writers
// put it back. Failures are errors::KitError, those of the file layer included. The USERS.SYS pair
// and the readers that need the clock are declared with their format.
void readDoorSys(DoorState& ds);
void writeDoorSys(const DoorState& ds);
void readPcboardSys(DoorState& ds, const platform::Environment& environment);
void writePcboardSys(const DoorState& ds);
void readCallInfo(DoorState& ds);
void writeCallInfo(const DoorState& ds);
void readChainTxt(DoorState& ds);
void writeDorInfo(const DoorState& ds);
void writeSfDoors(const DoorState& ds);
void readUserInfo(DoorState& ds);

}  // namespace dropfiles
