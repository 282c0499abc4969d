#pragma once

#include <stdexcept>
#include <string>

namespace platform {
class IoError;
}

namespace errors {

// Error numbers of the kit's run-time report.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// A run-time failure inside the door kit. It ends in the kit's error report, which shows it,
// logs it to GTWICK.ERR and ends the program; it is caught in one place.
class KitError : public std::runtime_error {
 public:
  KitError(int errorNumber, int errorLine, std::string path, std::string what);
  int errorNumber() const { return errorNumber_; }
  int errorLine() const { return errorLine_; }
  // The file the failure concerns, empty when none.
  const std::string& path() const { return path_; }

 private:
  int errorNumber_;
  int errorLine_;
  std::string path_;
};

// The report's error number for what the C library said about a file.
int errorNumberForErrno(int errnoValue);
KitError kitErrorFrom(const platform::IoError& error, int errorLine);

}  // namespace errors
