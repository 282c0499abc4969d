#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

enum class ReadOutcome { kData, kNothing, kEnded };

// Reads what is there without waiting. The descriptor is polled first, so one left in
// blocking mode (the door's inherited standard input) is safe too. kEnded for end of file,
// a hang-up or a read error.
ReadOutcome readAvailable(int fd, char* buffer, size_t size, size_t& got);
// The same without the poll, for a descriptor a poll has just found readable: one system
// call on the way from a key to its echo.
ReadOutcome readReady(int fd, char* buffer, size_t size, size_t& got);

enum class WriteOutcome { kWritten, kStopped, kStalled, kFailed };

// Writes every byte. While the descriptor is full it sleeps in poll (woken by the signal
// pipe too) and asks stop() between tries. kStalled when the descriptor took no byte for
// stallMs (on the monotonic clock `nowMs`; 0 for no limit), kStopped when stop() gave up, kFailed
// when a write failed. A socket is written without SIGPIPE: a caller gone fails the write.
WriteOutcome writeAll(int fd, std::string_view bytes, const std::function<bool()>& stop,
                      int64_t stallMs, const std::function<int64_t()>& nowMs, bool socket = false);

// True when the descriptor is an open socket.
bool isSocket(int fd);

// True when poll reports a hang-up or an error on the descriptor.
bool reportsHangUp(int fd);

// The same file or device, under any name: the same inode, the same character device (another
// node for it), or both the controlling terminal (/dev/tty and the terminal it stands for).
bool sameOpenFile(int a, int b);

// True when the descriptor is open and a socket or a terminal: what a BBS hands a door as a
// caller's line.
bool isSocketOrTerminal(int fd);

}  // namespace platform
