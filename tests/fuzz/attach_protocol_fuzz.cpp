// The protocol between a running visit and the console program. The input is read as what a
// console sends the door, as what the door sends a console, and as the screen bytes a console
// shows. Every message a reader takes is one its side may send (a console never a shell key),
// the messages taken are exactly the frames the input begins with, and nothing is taken once
// the stream broke. The screen filter lets through only text, the four control bytes, and the
// sequences the kit draws with, gives valid UTF-8 to a UTF-8 terminal, and gives the same
// bytes however the input is split.
//
// Input: the first byte chooses the read sizes; the rest is the stream.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "output/attach_protocol.h"

namespace {

namespace attach = output::attach;

void readAll(std::string_view bytes, size_t readSize, attach::Reader::From from) {
  attach::Reader reader(from);
  std::string taken;
  bool brokeBefore = false;
  for (size_t at = 0; at < bytes.size(); at += readSize) {
    const bool fed = reader.feed(bytes.substr(at, readSize));
    fuzz::require(fed == !reader.broken(), "feed says whether the stream is whole");
    while (auto message = reader.next()) {
      fuzz::require(!brokeBefore, "nothing is taken once the stream broke");
      const auto type = message->type;
      if (from == attach::Reader::From::kConsole) {
        fuzz::require(type == attach::Type::kHello || type == attach::Type::kKey,
                      "a console sends hellos and keys only");
        if (type == attach::Type::kKey) {
          fuzz::require(attach::keyAllowed(message->payload), "a key taken is a sysop's key");
          fuzz::require(message->payload != std::string("\0\x3f", 2), "never the shell's key");
        }
        fuzz::require(message->payload.size() <= attach::kFromConsoleMax,
                      "a console's message is at most its cap");
      } else {
        fuzz::require(type == attach::Type::kInfo || type == attach::Type::kScreen ||
                          type == attach::Type::kEnd,
                      "the door sends info, screens and ends only");
      }
      taken += attach::frame(type, message->payload);
    }
    brokeBefore = reader.broken();
  }
  fuzz::require(bytes.substr(0, taken.size()) == taken,
                "the messages taken are the frames the stream begins with");
}

bool validUtf8WithoutControls(std::string_view text, bool allowEscapes) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      const bool control = b < 0x20 || b == 0x7f;
      if (control &&
          !(allowEscapes && (b == 0x1b || b == '\r' || b == '\n' || b == '\b' || b == '\a')))
        return false;
      ++i;
      continue;
    }
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}

// Every Esc begins a cursor-save pair or a CSI sequence of digits, ';' and '?' ending in one
// of the kit's final bytes.
bool onlyKitSequences(std::string_view out) {
  for (size_t i = out.find('\x1b'); i != std::string_view::npos; i = out.find('\x1b', i + 1)) {
    if (i + 1 >= out.size()) return false;
    if (out[i + 1] == '7' || out[i + 1] == '8') continue;
    if (out[i + 1] != '[') return false;
    size_t end = i + 2;
    while (end < out.size() &&
           ((out[end] >= '0' && out[end] <= '9') || out[end] == ';' || out[end] == '?'))
      ++end;
    if (end >= out.size() ||
        std::string_view("HfABCDJKmrsuhl").find(out[end]) == std::string_view::npos)
      return false;
  }
  return true;
}

void filterAll(std::string_view bytes, size_t readSize, bool utf8) {
  attach::ScreenFilter whole(utf8), pieces(utf8);
  const std::string once = whole.feed(bytes);
  std::string split;
  for (size_t at = 0; at < bytes.size(); at += readSize)
    split += pieces.feed(bytes.substr(at, readSize));
  fuzz::require(once == split, "the filter gives the same bytes however the input is split");
  fuzz::require(onlyKitSequences(once), "only the kit's sequences reach the terminal");
  for (char c : once) {
    const auto b = static_cast<unsigned char>(c);
    fuzz::require(b >= 0x20 || b == 0x1b || b == '\r' || b == '\n' || b == '\b' || b == '\a',
                  "no other control byte reaches the terminal");
  }
  if (utf8) fuzz::require(validUtf8WithoutControls(once, true), "a UTF-8 terminal gets UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input = fuzz::bytesOf(data + 1, size - 1);
  const size_t readSize = 1 + data[0] % 7;
  readAll(input, readSize, attach::Reader::From::kConsole);
  readAll(input, readSize, attach::Reader::From::kDoor);
  filterAll(input, readSize, true);
  filterAll(input, readSize, false);
  fuzz::require(validUtf8WithoutControls(attach::printableText(input, 80), false),
                "printable text is UTF-8 without control characters");
  if (const auto info = attach::parseInfo(input)) {
    fuzz::require(validUtf8WithoutControls(info->caller, false) &&
                      validUtf8WithoutControls(info->line, false),
                  "the info's texts are printable");
  }
  return 0;
}
