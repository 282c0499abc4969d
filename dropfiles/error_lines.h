#pragma once

namespace dropfiles {

// Locations the drop-file routines report with a run-time failure, one per routine, so the
// line in GTWICK.ERR says which file was being read or written.
inline constexpr int kReadDoorSysLine = 10;
inline constexpr int kWriteDoorSysLine = 11;
inline constexpr int kReadPcboardSysLine = 20;
inline constexpr int kWritePcboardSysLine = 21;
inline constexpr int kFindPcboardDatLine = 22;
inline constexpr int kReadUsersFileLine = 23;
inline constexpr int kReadUsersSysLine = 24;
inline constexpr int kWriteUsersSysLine = 25;
inline constexpr int kReadDorInfoLine = 30;
inline constexpr int kWriteDorInfoLine = 31;
inline constexpr int kReadCallInfoLine = 40;
inline constexpr int kWriteCallInfoLine = 41;
inline constexpr int kReadChainTxtLine = 50;
inline constexpr int kReadGtUserLine = 51;
inline constexpr int kReadSfDoorsLine = 60;
inline constexpr int kWriteSfDoorsLine = 61;
inline constexpr int kReadUserInfoLine = 70;
inline constexpr int kReadDoor32SysLine = 80;

}  // namespace dropfiles
