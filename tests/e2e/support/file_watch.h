#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "e2e/support/deadline.h"

namespace e2e {

// Counts the completed writes of files in one directory: a file closed after writing, or one
// renamed into place (how an atomic rewrite lands). Names count without regard to case.
class FileWatch {
 public:
  explicit FileWatch(const std::string& directory);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  int writesOf(std::string_view name);
  // Sleeps until one of the files has a completed write, at once when one had already; false
  // at the deadline. The wait ends within the kernel's wake-up of the write itself.
  bool waitForWriteOf(std::initializer_list<std::string_view> names, const Deadline& deadline);

 private:
  void drain();

  int fd_ = -1;
  std::map<std::string, int> writes_;
};

}  // namespace e2e
