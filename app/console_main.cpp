// sprizzle-console: the sysop's console for visits that run without one. It lists the
// running visits of a door directory, or attaches to one at the sysop's terminal.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "output/attach_protocol.h"
#include "platform/clock.h"
#include "platform/descriptor.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/unix_socket.h"

namespace {

namespace attach = output::attach;

constexpr const char* kProgram = "sprizzle-console";
// How long a visit may take to answer the list's hello.
constexpr int kAnswerMs = 2000;

// Gives back 2, the status main returns for arguments it can't use. The help options print the
// same text but drop this value and end with 0.
int usage() {
  std::fprintf(stderr, "usage: %s [DIR] [NODE]\n", kProgram);
  return 2;
}

// Takes one to five decimal digits and nothing else, so the largest result is 99999 and std::stoi
// can't overflow. A sign, a blank or an empty text gives nullopt, which main reads as "not a node"
// and listVisits as "not a node's socket".
std::optional<int> nodeNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(text);
}

// The path is relative, so it only works once main has entered the door directory. Node 3 gives
// nodes/3.sock.
std::string socketPath(int node) { return "nodes/" + std::to_string(node) + ".sock"; }

// SPRIZZLE_CHARSET, in any letter case, wins over the locale. When it is unset or holds some other
// word, such as "latin1", the locale decides.
bool utf8Terminal() {
  platform::SystemEnvironment environment;
  std::string value = environment.get("SPRIZZLE_CHARSET").value_or("");
  // The cast to unsigned char is needed: std::tolower is undefined for the negative values a plain
  // char above 127 can have.
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (value == "cp437") return false;
  if (value == "utf8" || value == "utf-8") return true;
  return platform::localeIsUtf8();
}

// Reads until a whole message came, the far end closed or the time ran out.
std::optional<attach::Message> nextMessage(int fd, attach::Reader& reader, int timeoutMs) {
  for (;;) {
    // Messages already in the reader go out before any wait. One read may bring several, and the
    // socket doesn't become readable again for bytes that were already taken from it.
    if (auto message = reader.next()) return message;
    if (reader.broken()) return std::nullopt;
    short revents = 0;
    if (!platform::waitReadable(&fd, &revents, 1, timeoutMs) || revents == 0) return std::nullopt;
    char chunk[4096];
    size_t got = 0;
    if (platform::readReady(fd, chunk, sizeof chunk, got) != platform::ReadOutcome::kData)
      return std::nullopt;
    reader.feed(std::string_view(chunk, got));
  }
}

// Opens a connection of its own for one question, with 'L' in the hello where attaching sends 'A'.
// A failed connection, a missing answer or another type of message all give nullopt, and the list
// then leaves that node out.
std::optional<attach::VisitInfo> askVisit(int node) {
  const int fd = platform::connectTo(socketPath(node));
  if (fd < 0) return std::nullopt;
  std::optional<attach::VisitInfo> info;
  if (platform::sendAll(fd, attach::hello('L'))) {
    attach::Reader reader(attach::Reader::From::kDoor);
    const auto message = nextMessage(fd, reader, kAnswerMs);
    if (message && message->type == attach::Type::kInfo) info = attach::parseInfo(message->payload);
  }
  platform::closeDescriptor(fd);
  return info;
}

// A socket file alone doesn't count as a running visit: each node is asked in turn and listed only
// if it answers. Finding none is not a failure, so the status is 0 either way.
int listVisits(const std::string& dir) {
  std::vector<int> nodes;
  // The 5 is the length of ".sock": "12.sock" has 7 characters, so the first 2 remain. Names that
  // are not a number are passed over.
  for (const std::string& name : platform::socketsIn("nodes", ".sock"))
    if (const auto node = nodeNumber(name.substr(0, name.size() - 5))) nodes.push_back(*node);
  // Sorted as numbers, so node 2 comes before node 10, which the order of the file names would
  // reverse.
  std::sort(nodes.begin(), nodes.end());
  std::vector<attach::VisitInfo> visits;
  for (int node : nodes)
    if (auto info = askVisit(node)) visits.push_back(*info);
  if (visits.empty()) {
    std::printf("No visit is running in %s.\n", dir.c_str());
    return 0;
  }
  const bool utf8 = utf8Terminal();
  std::printf("%-5s %-30s %5s  %s\n", "Node", "Caller", "Left", "Line");
  for (const auto& v : visits) {
    attach::ScreenFilter filter(utf8);
    const std::string caller = attach::printableText(v.caller, 30);
    // Padded by characters, not bytes: a name may hold characters of the PC set.
    const auto width = static_cast<int>(
        std::count_if(caller.begin(), caller.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    // The empty string in a field of 30 - width characters supplies the padding: a caller's name
    // of 12 characters is followed by 18 blanks.
    std::printf("%5d %s%*s %5d  %s\n", v.node, filter.feed(caller).c_str(), 30 - width, "",
                v.minutesLeft, v.line.c_str());
  }
  return 0;
}

// The sysop's terminal while attached: raw keys in, the visit's screen out.
class Session {
 public:
  // The one utf8 choice goes to both the screen filter and the key decoder, so they agree on the
  // character set. The descriptor is borrowed; attachTo closes it.
  Session(int fd, int node, bool utf8) : fd_(fd), node_(node), filter_(utf8), decoder_(utf8) {}

  // Call it after hello() has returned true. Each pass sends the finished keys, then sleeps until
  // the door, the keyboard, a signal or the decoder needs attention. Every way out goes through
  // leave(), which undoes raw mode.
  int run() {
    terminal_.enterRawMode();
    // The first screen may have come with the visit's answer to the hello.
    if (auto end = takeMessages()) return leave(*end);
    for (;;) {
      const int64_t now = clock_.monotonicMs();
      for (std::string key = decoder_.next(now); !key.empty(); key = decoder_.next(now))
        if (attach::keyAllowed(key) &&
            !platform::sendAll(fd_, attach::frame(attach::Type::kKey, key)))
          return leave("The visit on node " + std::to_string(node_) + " is gone.");
      if (platform::hangupSignalled()) return leave("");
      // The third descriptor is there just to wake the wait. Its revents entry isn't looked at,
      // because the next pass asks hangupSignalled() anyway.
      const int fds[3] = {terminal_.inputFd(), fd_, platform::signalFdToWatch()};
      short revents[3] = {};
      // The decoder limits the sleep because a lone Esc may also be the start of an arrow key.
      // When the time runs out with no input, the loop goes round and next() is asked again with a
      // later time.
      if (!platform::waitReadable(fds, revents, 3, decoder_.msUntilSettled(clock_.monotonicMs())))
        continue;
      // The door is served before the keyboard, so when both are ready and the visit has ended,
      // its reason is shown and the typed bytes are not sent.
      if (revents[1] != 0) {
        if (auto end = fromDoor()) return leave(*end);
      }
      if (revents[0] != 0) {
        char chunk[256];
        size_t got = 0;
        if (platform::readReady(terminal_.inputFd(), chunk, sizeof chunk, got) ==
            platform::ReadOutcome::kEnded)
          return leave("");  // the sysop's terminal hung up
        const std::string_view bytes(chunk, got);
        // Looked for in the raw bytes, before the decoder sees them. Detaching drops the whole
        // chunk, including keys that came in the same read.
        if (bytes.find(attach::kDetachByte) != std::string_view::npos)
          return leave("Detached from node " + std::to_string(node_) + "; the visit goes on.");
        decoder_.feed(bytes, clock_.monotonicMs());
      }
    }
  }

  // What the door sent, onto the screen; the reason when the connection ended.
  std::optional<std::string> fromDoor() {
    char chunk[16384];
    size_t got = 0;
    if (platform::readReady(fd_, chunk, sizeof chunk, got) != platform::ReadOutcome::kData)
      return "The visit on node " + std::to_string(node_) + " is gone.";
    if (!reader_.feed(std::string_view(chunk, got)))
      return std::string("The visit sent what this console does not take.");
    return takeMessages();
  }

  // The messages already read, onto the screen; the reason when one ended the connection.
  std::optional<std::string> takeMessages() {
    // Messages are handled in order, so screens that came before the end message are still drawn.
    // Types other than kEnd and kScreen are passed over.
    while (auto message = reader_.next()) {
      if (message->type == attach::Type::kEnd)
        return message->payload.empty() ? std::string("The visit has ended.") : message->payload;
      if (message->type == attach::Type::kScreen) show(filter_.feed(message->payload));
    }
    if (reader_.broken()) return std::string("The visit sent what this console does not take.");
    return std::nullopt;
  }

  void show(const std::string& bytes) {
    platform::writeAll(
        terminal_.outputFd(), bytes, [] { return platform::hangupSignalled(); }, 0,
        [this] { return clock_.monotonicMs(); });
  }

  int leave(const std::string& why) {
    // Resets the colours, the scroll region and the cursor, then clears the screen. This must come
    // before the reason is printed, or it would wipe it; the reason also waits for restore(), so
    // its newline works as usual.
    show("\x1b[0m\x1b[r\x1b[?25h\x1b[2J\x1b[H");
    terminal_.restore();
    if (!why.empty())
      std::fprintf(stderr, "%s: %s\n", kProgram, attach::printableText(why, 200).c_str());
    return 0;
  }

  // Runs before raw mode is set, so attachTo can print a refusal as ordinary text. The refusal is
  // filled in only when the result is false.
  bool hello(std::string& refusal) {
    // A visit that refuses this console may have closed already; its reason is still there.
    const bool sent = platform::sendAll(fd_, attach::hello('A'));
    const auto message = nextMessage(fd_, reader_, kAnswerMs);
    if (message && message->type == attach::Type::kInfo) return true;
    if (message && message->type == attach::Type::kEnd)
      refusal = message->payload;
    else
      refusal = sent ? "The visit did not answer." : "The visit closed the connection.";
    return false;
  }

 private:
  int fd_;
  int node_;
  // Shared by hello() and run(): bytes that arrived together with the answer stay in it, and a
  // fresh reader would lose them.
  attach::Reader reader_{attach::Reader::From::kDoor};
  attach::ScreenFilter filter_;
  platform::KeyDecoder decoder_;
  platform::Terminal terminal_;
  platform::SystemClock clock_;
};

int attachTo(const std::string& dir, int node) {
  // The door draws on 80 x 25; a smaller terminal would scroll its status line away.
  int rows = 0, columns = 0;
  // A size that can't be had, or is reported as 0 rows, doesn't stop the sysop. 80 x 24 is refused
  // and 80 x 25 is enough.
  if (platform::terminalSize(1, rows, columns) && rows > 0 && (rows < 25 || columns < 80)) {
    std::fprintf(stderr, "%s: this terminal is %d x %d; attaching needs at least 80 x 25\n",
                 kProgram, columns, rows);
    return 1;
  }
  const std::string path = socketPath(node);
  const int fd = platform::connectTo(path);
  if (fd < 0) {
    std::fprintf(stderr, "%s: no visit is running on node %d in %s (%s/%s: %s)\n", kProgram, node,
                 dir.c_str(), dir.c_str(), path.c_str(), std::strerror(errno));
    return 1;
  }
  Session session(fd, node, utf8Terminal());
  std::string refusal;
  if (!session.hello(refusal)) {
    std::fprintf(stderr, "%s: node %d: %s\n", kProgram, node,
                 attach::printableText(refusal, 200).c_str());
    platform::closeDescriptor(fd);
    return 1;
  }
  const int status = session.run();
  platform::closeDescriptor(fd);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    usage();
    return 0;
  }
  std::string dir = ".";
  std::optional<int> node;
  if (args.size() == 1) {
    // A single argument is a node if it is a number, otherwise a directory: "3" attaches to node 3
    // here, "door" lists the visits in door. A directory named 3 has to be given as "./3".
    if ((node = nodeNumber(args[0])) == std::nullopt) dir = args[0];
  } else if (args.size() == 2) {
    dir = args[0];
    if ((node = nodeNumber(args[1])) == std::nullopt) return usage();
  } else if (args.size() > 2) {
    return usage();
  }
  // Must come before listing or attaching, since both use paths below the current directory. From
  // here on dir serves only the messages.
  if (!platform::enterDirectory(dir)) {
    std::fprintf(stderr, "%s: cannot enter the door directory %s: %s\n", kProgram, dir.c_str(),
                 std::strerror(errno));
    return 1;
  }
  platform::installSignalHandlers();
  // This tests whether a node was given, not its value, so node 0 is attached to like the others.
  return node ? attachTo(dir, *node) : listVisits(dir);
}
