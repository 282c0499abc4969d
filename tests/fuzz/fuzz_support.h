#pragma once

// What the fuzz targets share: a check that names the rule an input broke and stops the run
// (libFuzzer then keeps the input), the rules about which door-state fields a reader may write
// and when it may refuse a file, and the splitting of one input into the several files some
// targets need.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door_state_fields.h"
#include "dropfiles/door_state.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/line_file.h"
#include "errors/kit_error.h"
#include "support/text_bytes.h"
#include "text/text_parts.h"

namespace fuzz {

// The input broke a rule of the code under test: say which, and abort so the input is kept.
[[noreturn]] inline void fail(std::string_view rule, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** fuzz rule broken: %.*s\n", static_cast<int>(rule.size()),
               rule.data());
  if (!detail.empty())
    std::fprintf(stderr, "*** %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void require(bool holds, std::string_view rule, std::string_view detail = {}) {
  if (!holds) fail(rule, detail);
}

inline std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Two records that must agree field by field, except for the fields named.
inline void requireSameFields(const dropfiles::DoorState& a, const dropfiles::DoorState& b,
                              std::string_view rule,
                              std::initializer_list<std::string_view> except = {}) {
  std::vector<std::string> differing;
  for (const std::string& name : differingFields(a, b))
    if (std::find(except.begin(), except.end(), name) == except.end()) differing.push_back(name);
  require(differing.empty(), rule, "fields that differ: " + joined(differing));
}

// A reader started on an all-untouched record may have written only the fields named.
inline void requireWroteOnly(const dropfiles::DoorState& after,
                             std::initializer_list<std::string_view> allowed,
                             std::string_view rule) {
  dropfiles::DoorState untouched;
  fillUntouched(untouched);
  std::vector<std::string> stray;
  for (const std::string& name : differingFields(untouched, after))
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) stray.push_back(name);
  require(stray.empty(), rule, "fields written that the format does not name: " + joined(stray));
}

// What the line-file reader refuses before reading a line, said again from the bytes: a NUL
// byte, or a line longer than the longest a BBS writes, before any Ctrl-Z.
inline bool isDamagedText(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  if (text.find('\0') != std::string_view::npos) return true;
  size_t run = 0;
  for (const char c : text) {
    run = c == '\r' || c == '\n' ? 0 : run + 1;
    if (run > dropfiles::kLongestLine) return true;
  }
  return false;
}

// True when the bytes are no text and the reader refused them so; the reader must not take them.
template <typename Read>
bool refusedAsNoText(std::string_view bytes, std::string_view path, Read read) {
  if (!isDamagedText(bytes)) return false;
  try {
    read();
  } catch (const errors::KitError& e) {
    require(e.errorNumber() == errors::kInputPastEnd, "a damaged line file is Input Past End");
    require(e.path() == path, "the run-time failure names the file");
    return true;
  }
  fail("a file that is no text is refused", std::string(bytes));
  return true;
}

// Runs a reader on a drop file's bytes: true when it read them, false when it refused them as
// too small (only a file under the format's minimum may be) or as no text, named by its path.
template <typename Read>
bool readOrTooSmall(std::string_view bytes, size_t minimum, std::string_view path, Read read) {
  try {
    read();
    return true;
  } catch (const dropfiles::TooSmallFile& e) {
    require(bytes.size() < minimum,
            "only a file under " + std::to_string(minimum) + " bytes is too small");
    require(e.path() == path, "the too-small message names the file");
  } catch (const errors::KitError& e) {
    // Any other refusal is for a file that is no text: a NUL byte or an endless line.
    if (!isDamagedText(bytes)) throw;
    require(e.errorNumber() == errors::kInputPastEnd, "a damaged line file is Input Past End");
    require(e.path() == path, "the run-time failure names the file");
  }
  return false;
}

// Bytes first to last, both included, of a fixed-size record.
struct ByteRange {
  size_t first;
  size_t last;
};

inline bool inRanges(size_t at, std::span<const ByteRange> ranges) {
  for (const ByteRange& r : ranges)
    if (at >= r.first && at <= r.last) return true;
  return false;
}

inline std::string bytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Inputs that stand for several files keep them apart with this byte (ASCII record separator),
// rare in the formats and easy for the fuzzer to insert.
inline constexpr char kSectionSeparator = '\x1e';

// Exactly `count` sections: missing ones are empty, the last one takes the rest.
inline std::vector<std::string> sections(std::string_view input, size_t count) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (parts.size() + 1 < count) {
    size_t end = input.find(kSectionSeparator, pos);
    if (end == std::string_view::npos) break;
    parts.emplace_back(input.substr(pos, end - pos));
    pos = end + 1;
  }
  parts.emplace_back(pos <= input.size() ? input.substr(pos) : std::string_view());
  while (parts.size() < count) parts.emplace_back();
  return parts;
}

using testing_support::crlfLines;
using testing_support::occurrences;

// A directory of the process's own under the system's temporary directory, removed at exit.
// A path the door upper-cases still finds it, as the file layer matches names without regard to
// case; the process number keeps it apart from every other process's directory.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view purpose) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const std::string stem = "sprizzle-fuzz-" + std::string(purpose) + "-";
    removeLeftOvers(base, stem);
    path_ = (base / (stem + std::to_string(getpid()))).string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

  // Empties the directory so that nothing of one input is seen by the next.
  void clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  // A run that stopped on a broken rule had no chance to remove its directory.
  static void removeLeftOvers(const std::filesystem::path& base, const std::string& stem) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) != 0) continue;
      const std::string pid = name.substr(stem.size());
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
        std::filesystem::remove_all(entry.path(), ignored);
    }
  }

  std::string path_;
};

}  // namespace fuzz
