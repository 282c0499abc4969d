// The telnet layer of a raw socket line. The input is read twice. As raw bytes from a caller:
// the answers are whole three-byte negotiations, at most one per negotiation received, and the
// data is never longer than what came in. As a script of pieces (data bytes, Enter in its
// three spellings, negotiations, subnegotiations, other commands, a doubled 255), from which
// the wire bytes and the data they stand for are both built: the data decoded must be exactly
// that, so no byte of a command ever reaches the caller's input, and it must not depend on how
// the bytes were split into reads.
//
// Input: the first byte chooses the read sizes and whether the door opened with its own
// requests; the rest is both the raw bytes and the script.

#include <string>

#include "fuzz_support.h"
#include "platform/telnet_codec.h"

namespace {

using platform::TelnetCodec;
constexpr char kIac = static_cast<char>(TelnetCodec::kIac);

struct Script {
  std::string wire;
  std::string data;
  size_t negotiations = 0;
};

// Reads pieces from the input until it runs out.
Script scriptFrom(std::string_view input) {
  Script s;
  size_t at = 0;
  auto next = [&]() -> unsigned char {
    return at < input.size() ? static_cast<unsigned char>(input[at++]) : 0;
  };
  auto enter = [&](unsigned char variant) {
    static const std::string kSpellings[] = {std::string("\r\0", 2), "\r\n", "\r"};
    s.wire += kSpellings[variant % 3];
    s.data += '\r';
  };
  while (at < input.size()) {
    const unsigned char piece = next() % 8;
    if (piece <= 2) {
      const unsigned char b = next();
      if (b == TelnetCodec::kIac) {
        s.wire += std::string(2, kIac);
        s.data += kIac;
      } else if (b == '\r' || b == '\n' || b == '\0') {
        enter(b);
      } else {
        s.wire += static_cast<char>(b);
        s.data += static_cast<char>(b);
      }
    } else if (piece == 3) {
      enter(next());
    } else if (piece == 4) {
      s.wire += kIac;
      s.wire += static_cast<char>(TelnetCodec::kWill + next() % 4);
      s.wire += static_cast<char>(next());
      ++s.negotiations;
    } else if (piece == 5) {
      s.wire += kIac;
      s.wire += static_cast<char>(TelnetCodec::kSb);
      // The option and the payload alike: a 255 in them is doubled.
      for (int n = 1 + next() % 16; n > 0; --n) {
        const char b = static_cast<char>(next());
        s.wire += b == kIac ? std::string(2, kIac) : std::string(1, b);
      }
      s.wire += kIac;
      s.wire += static_cast<char>(TelnetCodec::kSe);
    } else if (piece == 6) {
      // SE outside a subnegotiation, NOP, data mark, break, ... go-ahead: nothing for a door.
      s.wire += kIac;
      s.wire += static_cast<char>(TelnetCodec::kSe + next() % 10);
    } else {
      s.wire += std::string(2, kIac);
      s.data += kIac;
    }
  }
  return s;
}

struct Decoded {
  std::string data;
  std::string replies;
};

Decoded decode(std::string_view wire, bool opened, size_t readSize) {
  TelnetCodec codec;
  if (opened) codec.start();
  Decoded all;
  for (size_t at = 0; at < wire.size(); at += readSize) {
    platform::TelnetDecoded part = codec.feed(wire.substr(at, readSize));
    all.data += part.data;
    all.replies += part.replies;
  }
  return all;
}

std::string shown(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

size_t countIac(std::string_view bytes) {
  size_t n = 0;
  for (char c : bytes) n += c == kIac;
  return n;
}

void checkReplies(const std::string& replies, size_t most) {
  fuzz::require(replies.size() % 3 == 0, "answers are whole three-byte negotiations");
  fuzz::require(replies.size() / 3 <= most, "at most one answer per negotiation received");
  for (size_t at = 0; at < replies.size(); at += 3) {
    const auto verb = static_cast<unsigned char>(replies[at + 1]);
    fuzz::require(replies[at] == kIac && verb >= TelnetCodec::kWill && verb <= TelnetCodec::kDont,
                  "an answer is IAC, a verb and an option");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input = fuzz::bytesOf(data + 1, size - 1);
  const bool opened = (data[0] & 0x80) != 0;
  const size_t readSize = 1 + data[0] % 7;

  const Decoded raw = decode(input, opened, readSize);
  fuzz::require(raw.data.size() <= input.size(), "the data is never longer than the bytes");
  checkReplies(raw.replies, countIac(input));

  const Script script = scriptFrom(input);
  const Decoded pieces = decode(script.wire, opened, readSize);
  fuzz::require(pieces.data == script.data, "the data is exactly the caller's bytes",
                shown(pieces.data) + " for " + shown(script.data));
  checkReplies(pieces.replies, script.negotiations);
  const Decoded whole = decode(script.wire, opened, script.wire.size() + 1);
  fuzz::require(whole.data == pieces.data && whole.replies == pieces.replies,
                "the reads' sizes change nothing");
  return 0;
}
