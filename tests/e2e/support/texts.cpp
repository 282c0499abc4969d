/*
 * Turns raw bytes into readable text for failure messages, and checks the end of the visit log.
 * The log check isolates the last CR LF line, compares its fixed wording, then reads the trailing
 * time as seconds so that it can be tested against a window.
 */
#include "e2e/support/texts.h"

#include <regex>

namespace e2e {

std::string visible(std::string_view bytes) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == 27) {
      out += "\\e";
    } else if (b < 32 || b >= 127) {
      out += "\\x";
      // High nibble first, always two digits: byte 7 becomes \x07.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int secondsOfDay(std::string_view hhmmss) {
  static const std::regex kTime(R"((\d\d):(\d\d):(\d\d))");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(hhmmss.begin(), hhmmss.end(), m, kTime)) return -1;
  return std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

::testing::AssertionResult lastVisitLogged(const std::string& log, std::string_view userName,
                                           std::string_view date, std::string_view earliest,
                                           int withinSeconds) {
  size_t end = log.rfind("\r\n");
  if (end == std::string::npos || end + 2 != log.size())
    return ::testing::AssertionFailure()
           << "sprzl.log does not end with a line: \"" << visible(log) << "\"";
  // With end at 0, end - 1 would wrap round and the search would find the closing line end again.
  size_t start = end == 0 ? std::string::npos : log.rfind("\r\n", end - 1);
  start = start == std::string::npos ? 0 : start + 2;
  std::string line = log.substr(start, end - start);
  std::string head = std::string(userName) + " enter the door on " + std::string(date) + " at ";
  // Searching from position 0 makes this a prefix test; the 8 is the length of hh:mm:ss.
  if (line.rfind(head, 0) != 0 || line.size() != head.size() + 8)
    return ::testing::AssertionFailure()
           << "last log line \"" << line << "\" is not \"" << head << "hh:mm:ss\"";
  int at = secondsOfDay(line.substr(head.size()));
  int from = secondsOfDay(earliest);
  // A tail that is no time gives -1, which is below any valid earliest and so fails here.
  if (at < from || at > from + withinSeconds)
    return ::testing::AssertionFailure()
           << "logged at " << line.substr(head.size()) << ", not within " << withinSeconds
           << " s after " << earliest;
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
