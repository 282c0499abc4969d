#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The local sockets through which a sysop's console reaches a running visit. Paths are short
// and relative to the working directory (a socket address holds about a hundred bytes).

// Creates the directory mode 0700 when it is missing. True when it is a directory (not a
// link) owned by this program's own user, so that nobody else can put a socket there.
bool ownPrivateDirectory(const std::string& path);

enum class ListenOutcome {
  kListening,  // the socket is there, mode 0600
  kInUse,      // another program answers at the path: it is left alone
  kFailed,
};

// Listens at the path. A socket left behind by a program that was killed (nobody answers
// it) is removed first; anything that answers is left alone. The descriptor is non-blocking
// and close-on-exec.
ListenOutcome listenAt(const std::string& path, int& fd);

// Takes one waiting connection, non-blocking and close-on-exec, and the user id the kernel
// gives for its far end; -1 when none waits or it failed.
int acceptPeer(int listenFd, uid_t& peerUid);

// This program's effective user id.
uid_t ownUserId();

// Connects to the socket at the path; -1 with errno set when that fails.
int connectTo(const std::string& path);

// Sends what the socket takes at once, without a signal for a closed far end. False when
// it did not take every byte (a console that reads nothing) or the far end is gone.
bool sendNow(int fd, std::string_view bytes);

// Writes every byte to a blocking socket; false when the far end is gone.
bool sendAll(int fd, std::string_view bytes);

// Sleeps until one of the descriptors (-1 to skip) can be read, or the timeout (-1: none);
// each one's poll result in revents. False when the poll failed (a signal, say).
bool waitReadable(const int* fds, short* revents, size_t count, int timeoutMs);

// The rows and columns of the terminal on the descriptor; false when it is none.
bool terminalSize(int fd, int& rows, int& columns);

// Makes the directory the working directory; false when it cannot.
bool enterDirectory(const std::string& path);

void closeDescriptor(int fd);
void removeSocket(const std::string& path);

// The names in the directory that end in the suffix and are sockets.
std::vector<std::string> socketsIn(const std::string& directory, std::string_view suffix);

}  // namespace platform
