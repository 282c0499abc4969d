#include "platform/key_decoder.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "text/text_number.h"

namespace platform {

namespace {

// What the sequence table makes of the bytes at the start of a buffer that begins with ESC.
enum class SequenceMatch { kComplete, kNotMine, kPartial };

struct SequenceResult {
  SequenceMatch match = SequenceMatch::kNotMine;
  size_t length = 0;  // bytes taken, when complete
  std::string key;    // the PC key text; empty for a sequence that is dropped
};

constexpr char kEsc = 0x1B;
// A control sequence longer than this is noise, dropped without waiting for its end.
constexpr size_t kLongestSequence = 32;

// PC scan codes of the keys console.h has no name for.
constexpr char kPageUp = 0x49, kEnd = 0x4F, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53,
               kShiftTab = 0x0F, kF2 = 0x3C, kF6 = 0x40;
constexpr char kF11 = static_cast<char>(0x85), kF12 = static_cast<char>(0x86);

struct Sequence {
  std::string_view bytes;
  char scan;
  bool plain = false;  // the key is the character itself, not NUL and a scan code
};

// xterm and its kin send ESC [ or ESC O with the final letter; the linux console has
// ESC [ [ A..E for F1-F5; rxvt ESC [ 11~..14~; vt100-style and BBS terminals ESC O t..x for
// F5-F10 and ESC [ H, K, @, V, U for Home, End, Insert, Page Up and Page Down.
constexpr Sequence kSequences[] = {
    {"\x1b[A", keys::kUp},    {"\x1b[B", keys::kDown},  {"\x1b[C", keys::kRight},
    {"\x1b[D", keys::kLeft},  {"\x1bOA", keys::kUp},    {"\x1bOB", keys::kDown},
    {"\x1bOC", keys::kRight}, {"\x1bOD", keys::kLeft},  {"\x1b[H", keys::kHome},
    {"\x1bOH", keys::kHome},  {"\x1b[1~", keys::kHome}, {"\x1b[7~", keys::kHome},
    {"\x1b[F", kEnd},         {"\x1bOF", kEnd},         {"\x1b[4~", kEnd},
    {"\x1b[8~", kEnd},        {"\x1b[K", kEnd},         {"\x1b[2~", kInsert},
    {"\x1b[@", kInsert},      {"\x1b[3~", kDelete},     {"\x1b[5~", kPageUp},
    {"\x1b[V", kPageUp},      {"\x1b[6~", kPageDown},   {"\x1b[U", kPageDown},
    {"\x1b[Z", kShiftTab},    {"\x1bOP", keys::kF1},    {"\x1bOQ", kF2},
    {"\x1bOR", keys::kF3},    {"\x1bOS", keys::kF4},    {"\x1b[11~", keys::kF1},
    {"\x1b[12~", kF2},        {"\x1b[13~", keys::kF3},  {"\x1b[14~", keys::kF4},
    {"\x1b[[A", keys::kF1},   {"\x1b[[B", kF2},         {"\x1b[[C", keys::kF3},
    {"\x1b[[D", keys::kF4},   {"\x1b[[E", keys::kF5},   {"\x1b[15~", keys::kF5},
    {"\x1bOt", keys::kF5},    {"\x1b[17~", kF6},        {"\x1bOu", kF6},
    {"\x1b[18~", keys::kF7},  {"\x1bOv", keys::kF7},    {"\x1b[19~", keys::kF8},
    {"\x1bOl", keys::kF8},    {"\x1b[20~", keys::kF9},  {"\x1bOw", keys::kF9},
    {"\x1b[21~", keys::kF10}, {"\x1bOx", keys::kF10},   {"\x1b[23~", kF11},
    {"\x1b[24~", kF12},       {"\x1bOM", '\r', true},  // keypad Enter in application mode
};

// The PC's Alt scan codes follow the keyboard's rows.
char altScan(char letter) {
  constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr char firsts[] = {0x10, 0x1E, 0x2C};
  const char upper = text::upperCase(letter);
  for (int row = 0; row < 3; ++row) {
    const size_t at = rows[row].find(upper);
    if (at != std::string_view::npos) return static_cast<char>(firsts[row] + at);
  }
  return 0;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool inRange(char c, int low, int high) {
  const auto b = static_cast<unsigned char>(c);
  return b >= low && b <= high;
}

SequenceResult complete(size_t length, std::string key = {}) {
  return {SequenceMatch::kComplete, length, std::move(key)};
}

// Looks the bytes up in the table: complete, a proper prefix of an entry (partial), or none.
bool lookUp(std::string_view bytes, SequenceResult& result) {
  bool prefix = false;
  for (const Sequence& s : kSequences) {
    if (bytes.substr(0, s.bytes.size()) == s.bytes) {
      result = complete(s.bytes.size(), s.plain ? std::string(1, s.scan) : keys::extended(s.scan));
      return true;
    }
    if (s.bytes.substr(0, bytes.size()) == bytes) prefix = true;
  }
  if (prefix) result = {SequenceMatch::kPartial, 0, {}};
  return prefix;
}

// The shape of a control sequence the table does not know: ESC [ or ESC O, parameter bytes,
// intermediate bytes (CSI only), a final byte. It is taken whole so its tail never turns into
// keys.
SequenceResult unknownSequence(std::string_view bytes) {
  const bool csi = bytes[1] == '[';
  size_t i = 2;
  // The linux console's function keys are ESC [ [ and one letter.
  if (csi && bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return {SequenceMatch::kPartial, 0, {}};
    return complete(4);
  }
  while (i < bytes.size() && inRange(bytes[i], 0x30, 0x3F)) ++i;
  if (csi)
    while (i < bytes.size() && inRange(bytes[i], 0x20, 0x2F)) ++i;
  if (i >= kLongestSequence) return complete(i);
  if (i == bytes.size()) return {SequenceMatch::kPartial, 0, {}};
  if (inRange(bytes[i], 0x40, 0x7E)) return complete(i + 1);
  // ESC O and then something that ends no sequence: the sysop typed Alt-O.
  if (!csi && i == 2) return complete(2, keys::extended(altScan('O')));
  return complete(i);
}

// Cursor keys, Home and the other editing keys, F1-F12, Alt-letters as the xterm, linux
// console and BBS terminals send them; anything else shaped like a control sequence is
// taken whole with an empty key.
SequenceResult matchSequence(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != kEsc) return {};
  if (bytes.size() == 1) return {SequenceMatch::kPartial, 0, {}};
  SequenceResult result;
  if (lookUp(bytes, result)) return result;
  if (bytes[1] == '[' || bytes[1] == 'O') return unknownSequence(bytes);
  if (isLetter(bytes[1])) return complete(2, keys::extended(altScan(bytes[1])));
  return {};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  pending_.append(bytes);
  decode(nowMs, false);
}

std::string KeyDecoder::next(int64_t nowMs) {
  if (keys_.empty() && partialSince_ >= 0 && nowMs - partialSince_ >= kSettleMs)
    decode(nowMs, true);
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool KeyDecoder::ready(int64_t nowMs) const {
  return !keys_.empty() || (partialSince_ >= 0 && nowMs - partialSince_ >= kSettleMs);
}

int KeyDecoder::msUntilSettled(int64_t nowMs) const {
  if (partialSince_ < 0) return -1;
  const int64_t left = kSettleMs - (nowMs - partialSince_);
  return left > 0 ? static_cast<int>(left) : 0;
}

void KeyDecoder::decode(int64_t nowMs, bool settle) {
  bool consumed = false;
  while (!pending_.empty()) {
    size_t taken = 0;
    std::string key;
    if (pending_[0] == kEsc) {
      SequenceResult r = matchSequence(pending_);
      if (r.match == SequenceMatch::kPartial) {
        if (settle) {
          settlePartial();
          consumed = true;
        }
        break;
      }
      if (r.match == SequenceMatch::kComplete) {
        taken = r.length;
        key = std::move(r.key);
      } else {
        taken = 1;
        key.assign(1, kEsc);
      }
    } else {
      taken = plainCharacter(key);
      if (taken == 0) {
        // A character cut short is dropped once its time is up.
        if (settle) {
          pending_.clear();
          consumed = true;
        }
        break;
      }
    }
    pending_.erase(0, taken);
    consumed = true;
    push(std::move(key));
  }
  if (pending_.empty())
    partialSince_ = -1;
  else if (consumed || partialSince_ < 0)
    partialSince_ = nowMs;
}

size_t KeyDecoder::plainCharacter(std::string& key) const {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  if (lead == 127 || lead == 8) {
    key.assign(1, '\b');
    return 1;
  }
  if (lead < 128 || !utf8_) {
    key.assign(1, static_cast<char>(lead));
    return 1;
  }
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0) return 1;  // not a UTF-8 lead byte: dropped
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= pending_.size()) return 0;
    const auto b = static_cast<unsigned char>(pending_[i]);
    if ((b & 0xC0) != 0x80) return 1;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  const int pc = cp437FromUnicode(codePoint);
  if (pc >= 0) key.assign(1, static_cast<char>(pc));
  return length;
}

void KeyDecoder::settlePartial() {
  if (pending_.size() == 1)
    push(std::string(1, kEsc));
  else if (pending_ == "\x1bO")
    push(keys::extended(altScan('O')));
  pending_.clear();
}

void KeyDecoder::push(std::string key) {
  // Enter arrives as CR from a terminal and as LF from a pipe; CR LF is one Enter.
  if (key == "\n") {
    const bool pair = afterCr_;
    afterCr_ = false;
    if (!pair) keys_.push_back("\r");
    return;
  }
  afterCr_ = key == "\r";
  if (!key.empty()) keys_.push_back(std::move(key));
}

}  // namespace platform
