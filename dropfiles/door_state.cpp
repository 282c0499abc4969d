/*
 * Walks the command tail word by word, parted by blanks or tabs, and answers true at the first
 * that equals LOCAL in either case; "LOCALHOST" does not count.
 */
#include "dropfiles/door_state.h"

#include <string_view>

#include "text/text_number.h"

namespace dropfiles {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool startedLocal(const DoorState& ds) {
  const std::string_view tail = ds.commandTail;
  size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && isBlank(tail[at])) ++at;
    size_t end = at;
    while (end < tail.size() && !isBlank(tail[end])) ++end;
    if (end > at && text::upperCase(tail.substr(at, end - at)) == "LOCAL") return true;
    at = end;
  }
  return false;
}

}  // namespace dropfiles
