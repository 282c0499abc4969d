/*
 * Wraps the file layer for the drop-file routines, so that they deal with one error type: an
 * IoError leaves here as a KitError carrying the caller's location number. Record reads add their
 * own checks on the number and on the length returned.
 */
#include "dropfiles/file_access.h"

#include "errors/kit_error.h"
#include "platform/files.h"

namespace dropfiles {

std::string readWholeFile(platform::FileSystem& files, const std::string& path, int errorLine) {
  try {
    return files.readFile(path);
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, errorLine);
  }
}

std::string readRecord(platform::FileSystem& files, const std::string& path, long recordNumber,
                       size_t recordSize, int errorLine) {
  // Must precede the offset below: record 0 would turn into a huge unsigned value.
  if (recordNumber < 1)
    throw errors::KitError(errors::kBadRecordNumber, errorLine, path,
                           "record " + std::to_string(recordNumber) + " does not exist");
  std::string record;
  try {
    // Records count from 1, so record 3 of 400 bytes starts at 2 * 400 = 800.
    record = files.readAt(path, static_cast<uint64_t>(recordNumber - 1) * recordSize, recordSize);
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, errorLine);
  }
  if (record.size() < recordSize)
    throw errors::KitError(
        errors::kInputPastEnd, errorLine, path,
        "record " + std::to_string(recordNumber) + " lies beyond the end of the file");
  return record;
}

void replaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes,
                 int errorLine) {
  try {
    files.writeThroughLink(path, bytes);
  } catch (const platform::IoError& error) {
    throw errors::kitErrorFrom(error, errorLine);
  }
}

}  // namespace dropfiles
