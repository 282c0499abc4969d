#pragma once

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {

// A game file that is missing, unreadable or malformed: the program ends with this one-line
// message on the local console and a non-zero exit status, and no game file is rewritten.
class GameFileError : public std::runtime_error {
 public:
  GameFileError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file) {}
  // A failed disk operation: "cannot be <failed>: <the C library's text for errnum>".
  GameFileError(const std::string& file, const char* failed, int errnum)
      : GameFileError(file, std::string("cannot be ") + failed + ": " + std::strerror(errnum)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// The game directory's lock stayed taken for the whole time-out: a node holds it far longer
// than any rewrite of the game files takes, so it has stopped. With no caller to turn away
// (the sysop's RESET) it ends the program as any game file error does.
class DirectoryBusy : public GameFileError {
 public:
  DirectoryBusy(const std::string& lockFile, int seconds)
      : GameFileError(lockFile, "still locked by another program after " + std::to_string(seconds) +
                                    " seconds; end the sprizzle that holds it (fuser -v " +
                                    lockFile + ")"),
        seconds_(seconds) {}
  int seconds() const { return seconds_; }

 private:
  int seconds_;
};

// The door was started outside its door directory: nothing may be left in the directory it
// stands in, not even a log.
class WrongDirectory : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

// An item or line the file must hold; its absence is "<what> is missing".
inline std::string required(std::optional<std::string> item, const char* file, const char* what) {
  if (!item) throw GameFileError(file, std::string(what) + " is missing");
  return std::move(*item);
}

}  // namespace game
