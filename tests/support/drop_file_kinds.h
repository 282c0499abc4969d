#pragma once

// The drop-file kinds as the tests know them: for each, the files a BBS hands the door and the
// ones the door hands back at exit; and the list of their names the sysop is shown when the
// configuration names none of them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dropfiles/door_sys_sample.h"
#include "dropfiles/pcboard_fixture.h"
#include "support/text_bytes.h"

namespace testing_support {

inline const std::vector<std::string> kConfigurationErrorLines = {
    "Configuration error!  You must specify the path to one of the following:",
    "DOOR32.SYS, USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
    "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.",
};

struct DropFileKindRow {
  const char* caseName;
  int kind;
  // A path names the kind when it ends in the name, or for DORINFOx.DEF, when its last 12
  // characters hold it anywhere.
  std::string_view name;
  bool nameWithinLastTwelve;
  std::string configured;  // line 1 of the door's configuration file
  std::vector<std::pair<std::string, std::string>> handedOver;
  std::vector<std::string> handedBack;  // the files of handedOver the exit rewrites
};

inline std::vector<DropFileKindRow> dropFileKindRows() {
  using namespace dropfiles_test;
  const std::string doorSys = crlfLines(doorSysSample());
  return {
      {"Door32Sys",
       10,
       "DOOR32.SYS",
       false,
       "DOOR32.SYS",
       {{"DOOR32.SYS", crlfLines({"2", "7", "38400", "NIGHT OWL", "17", "JOHN DOE", "JD", "110",
                                  "55", "1", "1"})}},
       {}},
      {"PcboardSys",
       1,
       "PCBOARD.SYS",
       false,
       "PCBOARD.SYS",
       {{"pcboard.sys", samplePcboardSys()},
        {"pcboard.dat", pcboardDat("USERS")},
        {"users", filler(400, 1) + filler(400, 2) + sampleUsersFileRecord()}},
       {"pcboard.sys"}},
      {"UsersSys",
       2,
       "USERS.SYS",
       false,
       "PCB\\USERS.SYS",
       {{"pcb/users.sys", sampleUsersSys()},
        {"pcb/PCBOARD.SYS", samplePcboardSys()},
        {"pcb/pcboard.dat", pcboardDat("USERS")},
        {"users", filler(800, 1) + sampleUsersFileRecord()}},
       {"pcb/users.sys", "pcb/PCBOARD.SYS"}},
      {"DoorSys", 3, "DOOR.SYS", false, "DOOR.SYS", {{"DOOR.SYS", doorSys}}, {"DOOR.SYS"}},
      {"CallInfo",
       4,
       "CALLINFO.BBS",
       false,
       "BBS\\CALLINFO.BBS",
       {{"bbs/CALLINFO.BBS",
         crlfLines({"JOHN DOE", "0", "SPRINGFIELD", "110", "60", "COLOR", "SECRET", "17"})}},
       {"bbs/CALLINFO.BBS"}},
      {"ChainTxt",
       5,
       "CHAIN.TXT",
       false,
       "CHAIN.TXT",
       {{"CHAIN.TXT", crlfLines({"17", "JD", "JOHN DOE"})}},
       {}},
      {"DorInfo",
       6,
       "DORINFO",
       true,
       "NODE\\DORINFO1.DEF",
       {{"node/DORINFO1.DEF", crlfLines({"NIGHT OWL", "THE", "SYSOP", "COM1", "2400 BAUD,N,8,1",
                                         "0", "JOHN", "DOE", "SPRINGFIELD", "1", "110", "60"})}},
       {"node/DORINFO1.DEF"}},
      {"SfDoors",
       7,
       "SFDOORS.DAT",
       false,
       "SFDOORS.DAT",
       {{"SFDOORS.DAT", crlfLines({"17", "JOHN DOE", "SECRET", "JOHN", "2400", "1", "60"})}},
       {"SFDOORS.DAT"}},
      {"UserInfo",
       8,
       "USERINFO.DAT",
       false,
       "BBS\\USERINFO.DAT",
       {{"bbs/DOOR.SYS", doorSys}, {"bbs/USERINFO.DAT", crlfLines({"JOHN DOE", "2400"})}},
       {"bbs/DOOR.SYS"}},
      {"GtUser",
       9,
       "GTUSER.BBS",
       false,
       "GTUSER.BBS",
       {{"GTUSER.BBS", "A JOHN DOE x 2400,2400 ANSI 01/01/94 60 60 14:00\r\n"}},
       {}},
  };
}

// The kind the start-up must choose for a path: that of the first row whose name it fits, in
// the order the rows are given; 0 for none.
inline int expectedKindOf(std::string_view path) {
  static const std::vector<DropFileKindRow> rows = dropFileKindRows();
  for (const DropFileKindRow& row : rows) {
    const bool fits = row.nameWithinLastTwelve
                          ? path.substr(path.size() > 12 ? path.size() - 12 : 0).find(row.name) !=
                                std::string_view::npos
                          : path.ends_with(row.name);
    if (fits) return row.kind;
  }
  return 0;
}

}  // namespace testing_support
