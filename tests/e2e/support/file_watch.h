#pragma once

#include <map>
#include <string>
#include <string_view>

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

 private:
  void drain();

  int fd_ = -1;
  std::map<std::string, int> writes_;
};

}  // namespace e2e
