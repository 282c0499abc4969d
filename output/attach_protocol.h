#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a running visit and a sysop's console say to each other over the visit's socket. Every
// message is framed: a type byte, the payload's length in two bytes (high byte first), then
// the payload. Each side caps what it takes, so a console can never make the door hold more
// than a few bytes, and a broken stream is never read on.
namespace output::attach {

inline constexpr char kVersion = '1';

enum class Type : char {
  kHello = 'H',   // console: the version and what it wants, 'L' (list) or 'A' (attach)
  kKey = 'K',     // console: one key in the PC key text form
  kInfo = 'I',    // door: node, caller, minutes left and the line's kind, one per line
  kScreen = 'S',  // door: console output, UTF-8 text and the kit's ANSI sequences
  kEnd = 'E',     // door: why the connection ends, a short text
};

inline constexpr size_t kHeaderBytes = 3;
// A console sends a hello or a key: two bytes at most.
inline constexpr size_t kFromConsoleMax = 2;
inline constexpr size_t kFromDoorMax = 16384;

// The detach key of the console program (Ctrl-]), and how the status line names it.
inline constexpr char kDetachByte = 0x1d;
inline constexpr std::string_view kDetachLegend = "^]Detach";

struct Message {
  Type type;
  std::string payload;
};

// The bytes of one message; a payload longer than the door's cap is cut to it.
std::string frame(Type type, std::string_view payload);
// A console's hello: 'L' to list, 'A' to attach.
inline std::string hello(char mode) { return frame(Type::kHello, std::string{kVersion, mode}); }

// Reads a stream of messages from one side. The stream breaks, for good, at a type that side
// does not send, a payload over its cap or one its type does not allow.
class Reader {
 public:
  enum class From { kConsole, kDoor };
  explicit Reader(From from) : from_(from) {}

  // Takes bytes as they came; false once the stream is broken.
  bool feed(std::string_view bytes);
  // The next whole message, nothing when none is complete (or the stream is broken).
  std::optional<Message> next();
  bool broken() const { return broken_; }

 private:
  bool admissible(Type type, std::string_view payload) const;

  From from_;
  std::string buffer_;
  bool broken_ = false;
};

// True for a key a console may send: any single character but NUL, or NUL and the scan code
// of a sysop key. Never the shell's key.
bool keyAllowed(std::string_view key);

// The info fields of a visit.
struct VisitInfo {
  int node = 0;
  std::string caller;  // UTF-8, no control characters
  int minutesLeft = 0;
  std::string line;  // "local", "stdio", "socket" or "device"
};
std::string infoPayload(const VisitInfo& info);
std::optional<VisitInfo> parseInfo(std::string_view payload);

// Text from the other side as a terminal may show it: printable characters and valid UTF-8
// only, at most `limit` characters, anything else a '?'.
std::string printableText(std::string_view text, size_t limit);

// What reaches the console program's terminal of the door's screen messages. Only what the
// kit itself draws passes: text, line ends, backspace, the bell, and the cursor, colour,
// erase, region and cursor-save sequences; any other control byte or sequence is dropped, so a
// caller's name or a broken stream can never act on the sysop's terminal. Characters go out
// in UTF-8, or as the PC's bytes for a terminal in its character set.
class ScreenFilter {
 public:
  explicit ScreenFilter(bool utf8Terminal) : utf8_(utf8Terminal) {}
  // The bytes to write for what came; a sequence or character split between two messages is
  // held until the rest comes.
  std::string feed(std::string_view bytes);

 private:
  void character(std::string& out, char32_t codePoint) const;

  bool utf8_;
  std::string held_;
};

}  // namespace output::attach
