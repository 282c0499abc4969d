// Placeholder until the real routine lands.
#include "door/start.h"

namespace door {

std::string commandTailFrom(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (!tail.empty()) tail += ' ';
    tail += argv[i];
  }
  size_t b = tail.find_first_not_of(' ');
  tail = b == std::string::npos ? std::string() : tail.substr(b);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail;
}

void startDoor(output::Kit& kit) {
  kit.ds.userName = "SysOp";
  kit.ds.localMode = 1;
  kit.ds.ansiTerminal = -1;
  kit.ds.ansiColor = -1;
  kit.ds.screenDisplayOn = -1;
  kit.ds.minutesLeft = 999;
}

}  // namespace door
