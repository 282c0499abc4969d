#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/deadline.h"

namespace e2e {

// A pseudo-terminal pair; the test keeps the master, the door gets the slave.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string slavePath;
};

// Master non-blocking, both ends close-on-exec. Raw turns off every line discipline
// translation, as on a serial line to a modem.
Pty openPty(int rows, int columns, bool raw);

void closeFd(int& fd);

// The texts as the argument or environment array execve takes, ending in a null pointer; the
// texts must outlive it.
std::vector<char*> execArray(std::vector<std::string>& texts);

// Writes every byte before the deadline; false when the other side stopped taking them.
bool writeAll(int fd, std::string_view bytes, const Deadline& deadline);

enum class ReadStatus { kData, kNothing, kEnded };

// Appends what can be read at once. kEnded: no slave is open any more (the master reads EIO).
ReadStatus readAvailable(int fd, std::string& into);

}  // namespace e2e
