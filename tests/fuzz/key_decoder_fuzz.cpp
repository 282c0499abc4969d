// The local keyboard's decoder. The input is read twice. As raw bytes, fed in reads of varying
// size at varying moments: every key is one the sysop's keyboard can give (one character, or
// NUL and a scan code of a key the door knows), never more keys than bytes, no sequence waits
// longer than its settling time, and once that time has passed nothing is left waiting. As a
// script of plain characters and control sequences: the plain keys that come out are exactly
// the plain characters, so no byte of a sequence is ever taken as a key.
//
// Input: the first byte chooses UTF-8 and the read sizes; the rest is both the raw bytes and
// the script.

#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

namespace {

using platform::KeyDecoder;
constexpr char kEsc = 0x1b;

// Cursor and editing keys, F1 to F12, Shift-Tab, and Alt with each letter.
const std::set<unsigned char>& knownScans() {
  static const std::set<unsigned char> scans = [] {
    std::set<unsigned char> s = {0x0F, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F,
                                 0x50, 0x51, 0x52, 0x53, 0x85, 0x86};
    for (unsigned char f = 0x3B; f <= 0x44; ++f) s.insert(f);
    for (unsigned char a = 0x10; a <= 0x19; ++a) s.insert(a);  // Q to P
    for (unsigned char a = 0x1E; a <= 0x26; ++a) s.insert(a);  // A to L
    for (unsigned char a = 0x2C; a <= 0x32; ++a) s.insert(a);  // Z to M
    return s;
  }();
  return scans;
}

void checkKey(const std::string& key) {
  if (key.size() == 1) {
    fuzz::require(key != "\n", "Enter is always CR");
    fuzz::require(key != "\x7f", "Delete comes as Backspace");
    return;
  }
  fuzz::require(key.size() == 2 && key[0] == '\0', "a key is one character or NUL and a scan");
  fuzz::require(knownScans().count(static_cast<unsigned char>(key[1])) == 1,
                "the scan code is one of a key the door knows");
}

std::vector<std::string> drain(KeyDecoder& decoder, int64_t nowMs) {
  std::vector<std::string> keys;
  for (std::string key = decoder.next(nowMs); !key.empty(); key = decoder.next(nowMs))
    keys.push_back(key);
  return keys;
}

std::vector<std::string> feedAll(KeyDecoder& decoder, std::string_view bytes, uint8_t mode,
                                 bool checkWaits) {
  std::vector<std::string> keys;
  int64_t now = 0;
  const size_t readSize = 1 + mode % 5;
  for (size_t at = 0; at < bytes.size(); at += readSize) {
    decoder.feed(bytes.substr(at, readSize), now);
    for (std::string& key : drain(decoder, now)) keys.push_back(std::move(key));
    if (checkWaits)
      fuzz::require(decoder.msUntilSettled(now) <= KeyDecoder::kSettleMs,
                    "no sequence waits longer than its settling time");
    // Reads close together, as a sequence arrives; now and then a pause that settles one.
    now += (bytes[at] & 0x0F) == 0 && checkWaits ? KeyDecoder::kSettleMs : 1;
  }
  now += KeyDecoder::kSettleMs;
  for (std::string& key : drain(decoder, now)) keys.push_back(std::move(key));
  fuzz::require(decoder.msUntilSettled(now) == -1 && !decoder.ready(now) && !decoder.hasKeys(),
                "once settled nothing is left waiting");
  return keys;
}

struct Script {
  std::string bytes;
  std::string plain;
};

// Printable ASCII characters and CSI sequences (parameters, intermediates, a final byte), each
// short of the length at which the decoder gives up on a sequence.
Script scriptFrom(std::string_view input) {
  Script s;
  size_t at = 0;
  auto next = [&]() -> unsigned char {
    return at < input.size() ? static_cast<unsigned char>(input[at++]) : 0;
  };
  while (at < input.size()) {
    const unsigned char piece = next();
    if (piece & 1) {
      const char c = static_cast<char>(0x20 + next() % 95);
      s.bytes += c;
      s.plain += c;
      continue;
    }
    s.bytes += kEsc;
    s.bytes += '[';
    for (int n = (piece >> 1) % 7; n > 0; --n) s.bytes += static_cast<char>(0x30 + next() % 16);
    for (int n = (piece >> 4) % 3; n > 0; --n) s.bytes += static_cast<char>(0x20 + next() % 16);
    char final = static_cast<char>(0x40 + next() % 63);
    // ESC [ [ is the linux console's function-key prefix, which takes one more byte.
    if (final == '[') final = 'A';
    s.bytes += final;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input = fuzz::bytesOf(data + 1, size - 1);
  const bool utf8 = (data[0] & 0x80) != 0;

  KeyDecoder raw(utf8);
  const std::vector<std::string> keys = feedAll(raw, input, data[0], true);
  fuzz::require(keys.size() <= input.size(), "never more keys than bytes");
  for (const std::string& key : keys) checkKey(key);

  const Script script = scriptFrom(input);
  KeyDecoder scripted(utf8);
  std::string plain;
  for (const std::string& key : feedAll(scripted, script.bytes, data[0], false)) {
    checkKey(key);
    if (key.size() == 1) plain += key;
  }
  fuzz::require(plain == script.plain, "the plain keys are exactly the plain characters",
                plain + " for " + script.plain);
  return 0;
}
