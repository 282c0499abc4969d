#pragma once

// Drop files as a BBS leaves them for one caller on the door's node, one writer per format,
// each built field by field. Every caller logged on at 13:55 (where the format says when) and
// is on port 1, named in the format's own way (GTUSER.BBS names none; the door configuration
// does); a local call differs from the remote one only in the mark the format uses for it.

#include <map>
#include <string>
#include <vector>

#include "dropfiles/pcboard_fixture.h"
#include "dropfiles/scratch_dir.h"

namespace e2e::drop {

using dropfiles_test::ByteEdit;
using dropfiles_test::crlfLines;
using dropfiles_test::edited;
using dropfiles_test::le16;
using dropfiles_test::LineEdit;
using dropfiles_test::withEdits;

enum class Call { kRemote, kLocal };

// The node directory the BBS writes its drop files to, under the door's directory, as the
// door configuration names it and as the test finds it.
inline constexpr const char* kNodeDir = "NODE1";
inline constexpr const char* kNodePath = "NODE1\\";

inline constexpr int kLogonMinuteOfDay = 13 * 60 + 55;

// File name (under the door directory) to its bytes.
using Files = std::map<std::string, std::string>;

// The file of one format inside the node directory: "NODE1/DOOR.SYS".
std::string nodeFile(const std::string& name);

// PCBOARD.SYS: the record of one caller; the record number names record 3 of the users file.
struct PcboardCaller {
  std::string firstName;
  std::string fullName;
};
inline constexpr int kUsersFileRecord = 3;
std::string pcboardSysRecord(Call call, const PcboardCaller& caller);
// The BBS users file, records of 400 bytes: other callers, then the caller at
// kUsersFileRecord, then nothing more.
std::string usersFile(int records = kUsersFileRecord);
// PCBOARD.DAT, 119 lines, line 29 naming the users file.
std::string pcboardDat(const std::string& usersFilePath);
// USERS.SYS, the 258-byte record beside PCBOARD.SYS.
std::string usersSysRecord(const std::string& fullName);

std::vector<std::string> dorInfoLines(Call call);
std::vector<std::string> callInfoLines(Call call);
std::vector<std::string> chainTxtLines(Call call);
std::string gtUserLine(Call call);
std::vector<std::string> sfDoorsLines(Call call);
// USERINFO.DAT, which comes with a DOOR.SYS; its own line 2 marks a local call.
std::vector<std::string> userInfoLines(Call call);

}  // namespace e2e::drop
