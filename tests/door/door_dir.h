#pragma once

// The fake machine with a fresh temporary directory as the current directory for one test, so
// start-up and exit find and write their files there, and the end status of a call that ends
// the program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"
#include "support/text_bytes.h"

namespace door_test {

// The call returned instead of ending the program.
inline constexpr int kReturned = -1;

inline int endStatus(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
  return kReturned;
}

class DoorDir : public testing_support::ScratchDirTest {
 protected:
  testing_support::TestKit t;
};

using testing_support::crlfLines;

// A DOOR.SYS as a BBS hands it over for a caller on COM2.
inline std::vector<std::string> doorSysLines() {
  return {"COM2:",     "28800",
          "8",         "1",
          "38400",     "Y",
          "N",         "N",
          "N",         "JOHN Q PUBLIC",
          "ANYTOWN",   "555-1212",
          "555-1213",  "SECRET",
          "110",       "42",
          "03/14/88",  "3600",
          "60",        "GR",
          "24",        "N",
          "1,2,3",     "1",
          "12/31/99",  "17",
          "Z",         "5",
          "6",         "100",
          "1000",      "01/01/70",
          "C:\\BBS",   "C:\\BBS\\GEN",
          "THE SYSOP", "JQP",
          "00:00",     "Y",
          "N",         "Y",
          "7",         "0",
          "03/13/88",  "14:00",
          "13:30",     "50",
          "2",         "300",
          "400",       "A comment",
          "3",         "4"};
}

}  // namespace door_test
