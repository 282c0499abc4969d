// Placeholder until the readers and writers land; each format's file replaces its lines here.
#include "dropfiles/drop_files.h"

#include "dropfiles/kit_error.h"

namespace dropfiles {

namespace {
// Gives each reader below the same outcome: a KitError of kFileNotFound at location 0 that names
// ds.dropFilePath, thrown before any field of the record changes.
[[noreturn]] void notYet(const DoorState& ds) {
  throw KitError(kFileNotFound, 0, ds.dropFilePath, "drop file reader missing");
}
}  // namespace

void readDoorSys(DoorState& ds) { notYet(ds); }
// The writers return normally without touching a file, so a caller gets no sign that nothing was
// written.
void writeDoorSys(const DoorState&) {}
void readPcboardSys(DoorState& ds, const platform::Environment&) { notYet(ds); }
void writePcboardSys(const DoorState&) {}
void readUsersSys(DoorState& ds) { notYet(ds); }
void writeUsersSys(const DoorState&) {}
void readCallInfo(DoorState& ds) { notYet(ds); }
void writeCallInfo(const DoorState&) {}
void readChainTxt(DoorState& ds) { notYet(ds); }
void readDorInfo(DoorState& ds) { notYet(ds); }
void writeDorInfo(const DoorState&) {}
void readSfDoors(DoorState& ds) { notYet(ds); }
void writeSfDoors(const DoorState&) {}
void readUserInfo(DoorState& ds) { notYet(ds); }
void readGtUser(DoorState& ds) { notYet(ds); }

}  // namespace dropfiles
