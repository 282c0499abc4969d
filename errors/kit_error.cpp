#include "errors/kit_error.h"

#include <cerrno>

#include "platform/files.h"

namespace errors {

KitError::KitError(int errorNumber, int errorLine, std::string path, std::string what)
    : std::runtime_error(std::move(what)),
      errorNumber_(errorNumber),
      errorLine_(errorLine),
      path_(std::move(path)) {}

int errorNumberForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return kPathFileAccessError;
    case ENODEV:
    case ENXIO:
      return kDeviceUnavailable;
    case ETIMEDOUT:
      return kDeviceTimeout;
    default:
      return kDeviceIoError;
  }
}

namespace {
// A missing directory is reported as DOS did, not as a missing file.
bool directoryMissing(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  size_t slash = p.rfind('/');
  return slash != std::string::npos && slash > 0 && !platform::directoryExists(p.substr(0, slash));
}
}  // namespace

KitError kitErrorFrom(const platform::IoError& error, int errorLine) {
  int number = errorNumberForErrno(error.errnoValue());
  if (number == kFileNotFound && directoryMissing(error.path())) number = kPathNotFound;
  return KitError(number, errorLine, error.path(), error.what());
}

}  // namespace errors
