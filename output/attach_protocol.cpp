/*
 * Frames and checks the messages between a door and a sysop's console, and limits what their text
 * can do to a terminal. A Reader gathers raw bytes in feed() and hands out whole messages from
 * next(); which types and lengths it takes depends on the side it reads, and after the first
 * breach it takes nothing more. ScreenFilter works on screen text across calls, keeping an
 * unfinished sequence or character until the next feed(). Visit info travels as four lines, and
 * parseInfo() checks them again on arrival.
 */
#include "output/attach_protocol.h"

#include "platform/cp437.h"

namespace output::attach {

namespace {

constexpr char kShellScan = 0x3F;
// Home, the arrows, F3, F4, F7 to F10, Alt-X and Alt-N: what the sysop keys act on.
constexpr std::string_view kSysopScans = "\x47\x48\x4B\x4D\x50\x3D\x3E\x41\x42\x43\x44\x2D\x31";

// Bytes in one UTF-8 character that starts with `lead`; 0 for a byte no character starts with.
size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only code points past
  // U+10FFFF, hence the gaps.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string frame(Type type, std::string_view payload) {
  payload = payload.substr(0, kFromDoorMax);
  std::string out;
  out.reserve(kHeaderBytes + payload.size());
  out += static_cast<char>(type);
  // A payload of 300 bytes gives the length bytes 1 and 44.
  out += static_cast<char>(payload.size() >> 8);
  out += static_cast<char>(payload.size() & 0xFF);
  out += payload;
  return out;
}

bool keyAllowed(std::string_view key) {
  if (key.size() == 1) return key[0] != '\0';
  // A two-byte key is NUL and a scan code, so NUL 0x48 (arrow up) passes and "ab" does not. The
  // shell's scan code is refused whatever kSysopScans holds.
  if (key.size() != 2 || key[0] != '\0' || key[1] == kShellScan) return false;
  return kSysopScans.find(key[1]) != std::string_view::npos;
}

bool Reader::admissible(Type type, std::string_view payload) const {
  if (from_ == From::kConsole) {
    switch (type) {
      case Type::kHello:
        return payload.size() == 2 && payload[0] == kVersion &&
               (payload[1] == 'L' || payload[1] == 'A');
      case Type::kKey:
        return keyAllowed(payload);
      default:
        return false;
    }
  }
  switch (type) {
    case Type::kInfo:
    case Type::kScreen:
    case Type::kEnd:
      return true;
    default:
      return false;
  }
}

bool Reader::feed(std::string_view bytes) {
  if (broken_) return false;
  buffer_.append(bytes);
  // Nothing is held beyond one message's worth at a time; next() checks what is whole.
  if (buffer_.size() >= kHeaderBytes) {
    // Without the casts a length byte from 0x80 up would be negative where char is signed.
    const size_t length =
        static_cast<unsigned char>(buffer_[1]) << 8 | static_cast<unsigned char>(buffer_[2]);
    const size_t cap = from_ == From::kConsole ? kFromConsoleMax : kFromDoorMax;
    // Judged from the header alone, before the payload arrives: a console announcing 3 bytes
    // breaks the stream at once.
    if (length > cap) broken_ = true;
  }
  if (broken_) buffer_.clear();
  return !broken_;
}

std::optional<Message> Reader::next() {
  if (broken_ || buffer_.size() < kHeaderBytes) return std::nullopt;
  const size_t length =
      static_cast<unsigned char>(buffer_[1]) << 8 | static_cast<unsigned char>(buffer_[2]);
  const size_t cap = from_ == From::kConsole ? kFromConsoleMax : kFromDoorMax;
  if (length > cap) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  // The partial message stays in the buffer for a later feed().
  if (buffer_.size() < kHeaderBytes + length) return std::nullopt;
  Message message{static_cast<Type>(buffer_[0]), buffer_.substr(kHeaderBytes, length)};
  buffer_.erase(0, kHeaderBytes + length);
  if (!admissible(message.type, message.payload)) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  // The next message's header may already be here and say it is too long.
  if (buffer_.size() >= kHeaderBytes) feed({});
  // This message was whole and allowed, so it is handed out even if the check just made broke the
  // stream; callers learn of that from broken().
  return message;
}

std::string printableText(std::string_view text, size_t limit) {
  std::string out;
  size_t shown = 0;
  // The limit counts characters, not bytes, and a '?' counts as one.
  for (size_t i = 0; i < text.size() && shown < limit; ++shown) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = utf8Length(lead);
    bool valid = n > 0 && i + n <= text.size();
    for (size_t k = 1; valid && k < n; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid && n == 1 && (lead < 0x20 || lead == 0x7F)) valid = false;
    // C1 control characters (U+0080..U+009F) act on a terminal as escape sequences do.
    if (valid && n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      valid = false;
    if (valid) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += '?';
      // Only one byte is skipped, so a good character behind a bad lead survives: C3 41 gives
      // "?A".
      ++i;
    }
  }
  return out;
}

namespace {

constexpr std::string_view kSequenceFinals = "HfABCDJKmrsuhl";
// Esc, the bracket and the parameters together must stay below this, which leaves room for 21
// parameter bytes.
constexpr size_t kLongestSequence = 24;

}  // namespace

void ScreenFilter::character(std::string& out, char32_t codePoint) const {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0xA0) {
    out += '?';
  } else if (utf8_) {
    platform::appendUtf8(out, codePoint);
  } else if (const int pc = platform::cp437FromUnicode(codePoint); pc >= 0) {
    out += static_cast<char>(pc);
  } else {
    // The PC's glyphs of its control codes (the arrows): shown as their nearest ASCII.
    char near = '?';
    // The code itself cannot be sent, since a terminal would act on it: the left arrow is the
    // glyph of code 27, which is Esc.
    for (unsigned char c = 1; c < 32; ++c)
      if (platform::cp437ToUnicode(c) == codePoint) near = platform::cp437ToAscii(c);
    out += near;
  }
}

std::string ScreenFilter::feed(std::string_view bytes) {
  // What was held is parsed again from its start, together with the new bytes.
  std::string in = std::move(held_);
  held_.clear();
  in.append(bytes);
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b == 0x1b) {
      if (i + 1 >= in.size()) break;
      const char kind = in[i + 1];
      if (kind == '7' || kind == '8') {
        out.append(in, i, 2);
        i += 2;
        continue;
      }
      if (kind != '[') {
        ++i;  // the Esc alone goes; what follows is shown as text
        continue;
      }
      size_t end = i + 2;
      while (end < in.size() && end - i < kLongestSequence &&
             ((in[end] >= '0' && in[end] <= '9') || in[end] == ';' || in[end] == '?'))
        ++end;
      // Too long for any the kit sends: decided before more comes, however it is split.
      const bool tooLong = end - i >= kLongestSequence;
      // Leaves i at the Esc, so "Esc [12" is held until, say, ";5H" completes it.
      if (!tooLong && end >= in.size()) break;
      if (!tooLong && kSequenceFinals.find(in[end]) != std::string_view::npos) {
        out.append(in, i, end + 1 - i);
        i = end + 1;
      } else {
        // "Esc [5n" therefore shows as "5n".
        i += 2;  // not a sequence the kit sends: Esc [ goes, the rest is text
      }
      continue;
    }
    if (b < 0x20 || b == 0x7f) {
      if (b == '\r' || b == '\n' || b == '\b' || b == '\a') out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || b > 0xF4 || b == 0xC0 || b == 0xC1) {
      out += '?';
      ++i;
      continue;
    }
    if (i + n > in.size()) {
      bool prefix = true;
      for (size_t k = i + 1; k < in.size(); ++k)
        prefix = prefix && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80;
      // Only what can still become a character is held: E2 94 waits for its third byte, but E2 41
      // goes on to give "?A".
      if (prefix) break;
    }
    // The mask keeps the lead's payload bits: E2 94 80 gives 2, then 0x94, then U+2500.
    char32_t cp = b & (0x7F >> n);
    bool valid = i + n <= in.size();
    for (size_t k = 1; valid && k < n; ++k) {
      const auto c = static_cast<unsigned char>(in[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms must fail here: E0 80 9B decodes to 0x1B, and character() would write that as
    // a real Esc.
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp < (n == 2   ? 0x80u
              : n == 3 ? 0x800u
                       : 0x10000u)) {
      out += '?';
      ++i;
      continue;
    }
    character(out, cp);
    i += n;
  }
  held_ = in.substr(i);
  return out;
}

std::string infoPayload(const VisitInfo& info) {
  // printableText() turns a line feed in the caller's name into '?', so the name cannot add a line
  // and shift the fields after it.
  return std::to_string(info.node) + "\n" + printableText(info.caller, 40) + "\n" +
         std::to_string(info.minutesLeft) + "\n" + info.line;
}

std::optional<VisitInfo> parseInfo(std::string_view payload) {
  std::string fields[4];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    // The last field takes all that remains; the first three must each end in a line feed, or the
    // payload is refused.
    const size_t end = i == 3 ? payload.size() : payload.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    fields[i] = std::string(payload.substr(at, end - at));
    at = end + 1;
  }
  auto number = [](const std::string& text, int& value) {
    // Six characters at most keep the value within 999999, so the sum below cannot overflow a
    // 32-bit int.
    if (text.empty() || text.size() > 6) return false;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    value = 0;
    for (size_t i = start; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    if (start == 1) value = -value;
    return true;
  };
  VisitInfo info;
  if (!number(fields[0], info.node) || !number(fields[2], info.minutesLeft)) return std::nullopt;
  info.caller = printableText(fields[1], 40);
  info.line = printableText(fields[3], 10);
  return info;
}

}  // namespace output::attach
