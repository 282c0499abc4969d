/*
 * Checks how USERINFO.DAT is laid over the values of a DOOR.SYS. Both parsers fill the same
 * DoorState, DOOR.SYS first, so a field that USERINFO.DAT also has ends with its value and the
 * others keep what DOOR.SYS gave. At exit the state goes back into DOOR.SYS while USERINFO.DAT
 * stays as it was. Short and garbage input and a missing file are tested as well.
 */
#include "dropfiles/userinfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "door_sys_sample.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "errors/kit_error.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

// An x with a number marks a line by its position; none of these values may turn up in the
// DOOR.SYS written at exit.
const std::vector<std::string> kSample = {
    "JANE ROE", "2400", "x3",  "N",   "N",  "14:32:10", "x7",  "45",  "x9",      "x10",
    "x11",      "x12",  "x13", "x14", "JR", "x16",      "x17", "x18", "07/01/94"};

// The two ASSERTs prove that the speed and the error correction flag start out different from what
// kSample holds, so the later checks can fail if a line is not applied.
TEST(UserInfo, linesOverrideWhatDoorSysGave) {
  DoorState ds;
  dropfiles::parseDoorSys(ds, crlfLines(edited(doorSysSample(), {{1, "COM0:"}})));
  ASSERT_EQ(ds.connectSpeedText, "LOCAL");
  ASSERT_EQ(ds.errorCorrecting, 1);
  dropfiles::parseUserInfo(ds, crlfLines(kSample));
  EXPECT_EQ(ds.dropFileKind, 8);
  EXPECT_EQ(ds.userName, "JANE ROE");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.comPortNumber, 0);
  EXPECT_EQ(ds.ansiInNgText, "N");
  EXPECT_EQ(ds.errorCorrecting, 0);
  EXPECT_EQ(ds.logonTimeText, "14:32");
  // 14 * 60 + 32 = 872; the seconds of 14:32:10 are dropped.
  EXPECT_EQ(ds.logonMinuteOfDay, 872);
  EXPECT_EQ(ds.minutesLeft, 45);
  EXPECT_EQ(ds.aliasName, "JR");
  EXPECT_EQ(ds.lastNewScanDate, "07/01/94");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD, IL");  // DOOR.SYS's, untouched
}

// The fields are filled beforehand so that a missing line is seen to clear them. The speed becomes
// empty here, not LOCAL.
TEST(UserInfo, missingLinesReadAsEmpty) {
  const std::pair<const char*, std::string> cases[] = {
      {"an empty file", ""},
      {"one line", "JANE ROE\r\n"},
      {"binary garbage", std::string(1000, '\x9c')},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    DoorState ds;
    ds.connectSpeedText = "2400";
    ds.minutesLeft = 60;
    ds.errorCorrecting = 1;
    dropfiles::parseUserInfo(ds, bytes);
    EXPECT_EQ(ds.connectSpeedText, "");
    EXPECT_EQ(ds.minutesLeft, 0);
    EXPECT_EQ(ds.errorCorrecting, 0);
    EXPECT_EQ(ds.dropFileKind, 8);
  }
}

using UserInfoFile = ScratchDir;

// Start-up reads the DOOR.SYS beside USERINFO.DAT, then USERINFO.DAT; exit writes only DOOR.SYS.
TEST_F(UserInfoFile, theDoorSysBesideItCarriesTheValuesBack) {
  std::filesystem::create_directory("wc");
  put("wc/door.sys", crlfLines(doorSysSample()));
  put("wc/userinfo.dat", crlfLines(kSample));
  DoorState ds;
  ds.dropFilePath = "WC\\USERINFO.DAT";
  // Must come before readUserInfo: in the other order the name and speed of DOOR.SYS would replace
  // those just read from USERINFO.DAT.
  dropfiles::readDoorSysBesideUserInfo(ds, files);
  dropfiles::readUserInfo(ds, files);
  EXPECT_EQ(ds.dropFileKind, 8);
  ds.timeLeftMinutes = 40;
  dropfiles::writeDoorSysBesideUserInfo(ds, files);
  EXPECT_EQ(contents("wc/door.sys"), crlfLines(edited(doorSysSample(), {{10, "JANE ROE"},
                                                                        {17, "03-14-88"},
                                                                        {19, "40"},
                                                                        {36, "JR"},
                                                                        {38, "N"},
                                                                        {39, "N"},
                                                                        {43, "07/01/94"},
                                                                        {44, "14:32"}})));
  EXPECT_EQ(contents("wc/userinfo.dat"), crlfLines(kSample));
}

TEST_F(UserInfoFile, missingFileIsARunTimeError) {
  DoorState ds;
  ds.dropFilePath = "USERINFO.DAT";
  try {
    dropfiles::readUserInfo(ds, files);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadUserInfoLine);
  }
}

}  // namespace
