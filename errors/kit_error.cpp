/*
 * Builds the KitError exceptions and turns a platform::IoError into one, mapping its errno to an
 * error number and then correcting that number when a directory was missing.
 */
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
    // An errno not listed above, 0 included, is reported as a device I/O error.
    default:
      return kDeviceIoError;
  }
}

KitError kitErrorFrom(const platform::IoError& error, int errorLine) {
  // ENOENT covers a missing file and a missing directory alike, so errno alone cannot settle the
  // number.
  int number = errorNumberForErrno(error.errnoValue());
  // A missing directory is reported as DOS did, not as a missing file.
  if (number == kFileNotFound && error.directoryMissing()) number = kPathNotFound;
  // The path and message pass on unchanged; errorLine comes from the caller.
  return KitError(number, errorLine, error.path(), error.what());
}

}  // namespace errors
