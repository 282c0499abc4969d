#pragma once

#include <stdexcept>
#include <string>

namespace game {

// A game file that is missing, unreadable or malformed: the program ends with this one-line
// message on the local console and a non-zero exit status, and no game file is rewritten.
class GameFileError : public std::runtime_error {
 public:
  GameFileError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace game
