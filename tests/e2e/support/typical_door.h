#pragma once

#include <gtest/gtest.h>

#include "e2e/support/door_dir.h"

namespace e2e {

// A door directory as a typical visit finds it: the game files as a reset on 07-04-1994 left
// them, the day the harness's clock starts on, and the typical caller's DOOR.SYS, kept here
// for comparing with what the door writes back.
class TypicalDoorTest : public ::testing::Test {
 protected:
  TypicalDoorTest() {
    dir.writeGameFiles("07-04-1994", 7);
    dir.writeDoorSys(doorSys);
  }

  DoorDir dir;
  DoorSys doorSys = DoorSys::typical();
};

}  // namespace e2e
