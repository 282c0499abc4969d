#pragma once

#include <cstddef>
#include <string>

#include "platform/files.h"

namespace dropfiles {

// The drop-file routines' file operations, each failure of the file layer turned into the
// kit's run-time error at the routine's location `errorLine`.
std::string readWholeFile(platform::FileSystem& files, const std::string& path, int errorLine);

// Record `recordNumber` (from 1) of `recordSize` bytes. A number below 1 is Bad record number;
// a record the file does not hold whole is Input Past End, so nothing beyond the file is used.
std::string readRecord(platform::FileSystem& files, const std::string& path, long recordNumber,
                       size_t recordSize, int errorLine);

// Replaces the file atomically: a failed write leaves the old file in place. A drop file the BBS
// linked into place is written through the link (see FileSystem::writeThroughLink).
void replaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes,
                 int errorLine);

}  // namespace dropfiles
