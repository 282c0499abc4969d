/*
 * Turns a league packet into text and back, with the parsers, checks and formatters for addresses,
 * months, names and epochs that this takes. Writing builds the lines in a fixed order, closes them
 * with a check sum and then signs the whole. Reading takes the same lines in the same order and
 * gives up at the first that fails. A packet that reads well is not yet known to come from the
 * member it names: signedBy must be asked afterwards with that member's public key.
 */
#include "league/packet.h"

#include <array>
#include <charconv>
#include <limits>

namespace league {

namespace {

constexpr std::string_view kMagic = "SPRIZZLE LEAGUE PACKET ";
constexpr int kMaxAddressPart = 32767;

bool isControl(char c) {
  // Where char is signed, bytes from 128 up are negative and would count as below 32 without the
  // cast.
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// Digits only, no sign, no blanks, inside [0, limit].
std::optional<uint64_t> unsignedValue(std::string_view text, uint64_t limit) {
  // Nineteen digits make at most 9999999999999999999, which fits in 64 bits, so the conversion
  // cannot overflow before the limit is compared.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > limit)
    return std::nullopt;
  return value;
}

std::optional<int32_t> scoreValue(std::string_view text) {
  // Eleven characters hold the longest value, -2147483648; from_chars reports anything outside 32
  // bits as an error.
  if (text.empty() || text.size() > 11 || text[0] == '+') return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> addressPart(std::string_view text) {
  const auto value = unsignedValue(text, kMaxAddressPart);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// Reads the packet one line at a time, each line "key value".
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}

  // The value after "key ", or nothing when the next line is not that key.
  std::optional<std::string_view> field(std::string_view key) {
    const size_t end = rest_.find('\n');
    // A last line without its newline counts as missing, which is how a truncated packet shows.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest_.substr(0, end);
    // The length is compared first so that line[key.size()] exists. A key followed by a blank and
    // nothing else yields an empty value, which callers must refuse themselves.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
      return std::nullopt;
    // Only a match moves the reader on, so after a failure the same line can still be tested for
    // another key.
    rest_.remove_prefix(end + 1);
    return line.substr(key.size() + 1);
  }
  bool nextIs(std::string_view key) const {
    return rest_.size() > key.size() && rest_.substr(0, key.size()) == key &&
           rest_[key.size()] == ' ';
  }
  size_t consumed(std::string_view whole) const { return whole.size() - rest_.size(); }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// "<score> <name>"
std::optional<Entry> entryValue(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto score = scoreValue(text.substr(0, blank));
  const std::string_view name = text.substr(blank + 1);
  // A name that cleanName would change is refused, not repaired, so the entry holds exactly the
  // bytes of the line.
  if (!score || name.empty() || name.size() > kMaxNameLength ||
      cleanName(name, kMaxNameLength) != name)
    return std::nullopt;
  return Entry{*score, std::string(name)};
}

bool isDate(std::string_view text) {
  // mm-dd-yyyy
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

bool isWrittenTime(std::string_view text) {
  // yyyy-mm-dd hh:mm:ss
  constexpr std::string_view kPattern = "9999-99-99 99:99:99";
  if (text.size() != kPattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == '9' ? !digit : text[i] != kPattern[i]) return false;
  }
  return true;
}

std::string hex8(uint32_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  // Filled from the last digit back, so 26 gives 0000001a. The reader compares the sum as text, so
  // letter case and leading zeros matter.
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

PacketRead refused(std::string problem) { return {std::nullopt, std::move(problem), 0, {}, {}}; }

}  // namespace

std::optional<Address> parseAddress(std::string_view text) {
  const size_t colon = text.find(':');
  const size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  // The dot is sought after the slash: 2:280/5.1 gives point 1 and 2:280/5 gives point 0, while a
  // dot with nothing behind it fails as an empty number.
  const size_t dot = text.find('.', slash);
  const auto zone = addressPart(text.substr(0, colon));
  const auto net = addressPart(text.substr(colon + 1, slash - colon - 1));
  const auto node = addressPart(text.substr(
      slash + 1, dot == std::string_view::npos ? std::string_view::npos : dot - slash - 1));
  const auto point =
      dot == std::string_view::npos ? std::optional<int>(0) : addressPart(text.substr(dot + 1));
  if (!zone || !net || !node || !point || *zone == 0) return std::nullopt;
  return Address{*zone, *net, *node, *point};
}

std::string addressText(const Address& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

std::optional<Month> parseMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  const auto year = unsignedValue(text.substr(0, 4), 9999);
  const auto month = unsignedValue(text.substr(5, 2), 12);
  if (!year || !month || *year < 1980 || *month < 1) return std::nullopt;
  return Month{static_cast<int>(*year), static_cast<int>(*month)};
}

std::string monthText(const Month& m) {
  std::string month = std::to_string(m.month);
  if (month.size() < 2) month.insert(0, "0");
  return std::to_string(m.year) + "-" + month;
}

Month nextMonth(const Month& m) {
  return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1};
}

Month previousMonth(const Month& m) {
  return m.month == 1 ? Month{m.year - 1, 12} : Month{m.year, m.month - 1};
}

std::string cleanName(std::string_view name, size_t limit) {
  std::string kept;
  for (char c : name)
    if (!isControl(c)) kept += c;
  const size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
  // The cut may leave a blank at the end, so trailing blanks are removed once more. A second call
  // with the same limit then changes nothing, which the comparisons in entryValue and readPacket
  // rely on.
  if (kept.size() > limit) kept.resize(limit);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept;
}

uint32_t crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shift steps per byte value with the reversed polynomial of the common CRC-32; the
      // table is built once, on the first call.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char b : bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Fourteen digits, a dash and sixteen lower-case hex digits, 31 characters in all.
bool isEpoch(std::string_view text) {
  if (text.size() != 31 || text[14] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i < 14 && (c < '0' || c > '9')) return false;
    if (i > 14 && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The line order must match readPacket, which accepts no other. The epoch, the time of writing and
// a high date that is not empty go in as given, so the caller has to supply them in the forms
// readPacket tests for.
std::string packetText(const Packet& p) {
  const auto entryText = [](const Entry& e) {
    std::string name = cleanName(e.name, kMaxNameLength);
    // entryValue refuses an empty name, so one that cleans to nothing is written as a question
    // mark.
    if (name.empty()) name = "?";
    return std::to_string(e.score) + " " + name;
  };
  std::string bbsName = cleanName(p.bbsName, kMaxBbsNameLength);
  if (bbsName.empty()) bbsName = addressText(p.from);
  std::string text = std::string(kMagic) + std::to_string(kFormatVersion) + "\n";
  text += "from " + addressText(p.from) + "\n";
  text += "bbs " + bbsName + "\n";
  text += "epoch " + p.epoch + "\n";
  text += "sequence " + std::to_string(p.sequence) + "\n";
  text += "month " + monthText(p.month) + "\n";
  text += "written " + p.written + "\n";
  text += "high " + entryText(p.high) + "\n";
  text += "high-date " + (p.highDate.empty() ? std::string("-") : p.highDate) + "\n";
  // Entries past kMaxEntries are left out, as readPacket would refuse the whole packet for them.
  const size_t count = std::min(p.entries.size(), kMaxEntries);
  for (size_t i = 0; i < count; ++i) text += "entry " + entryText(p.entries[i]) + "\n";
  return text + "end " + hex8(crc32(text)) + "\n";
}

std::string signedPacketText(const Packet& packet, const SecretKey& secret) {
  const std::string text = packetText(packet);
  // The signature covers the text with its end line, the same bytes readPacket returns as
  // signedPart.
  return text + "signature " + signatureText(text, secret) + "\n";
}

bool signedBy(const PacketRead& read, const PublicKey& key) {
  // A packet of the unsigned format can be read without error but never counts as signed.
  return read.packet && read.version == kFormatVersion &&
         signatureValid(read.signedPart, read.signature, key);
}

PacketRead readPacket(std::string_view bytes) {
  if (bytes.size() > kMaxPacketBytes) return refused("larger than a league packet can be");
  LineReader in(bytes);
  if (bytes.substr(0, kMagic.size()) != kMagic) return refused("not a league packet");
  in.field("SPRIZZLE LEAGUE PACKET");
  int version = 0;
  // Two bytes are compared, one digit and its newline, so this holds only while format versions
  // have a single digit.
  if (bytes.substr(kMagic.size(), 2) == std::to_string(kFormatVersion) + "\n")
    version = kFormatVersion;
  else if (bytes.substr(kMagic.size(), 2) == std::to_string(kUnsignedFormatVersion) + "\n")
    version = kUnsignedFormatVersion;
  else
    return refused("a packet format this program does not know");

  Packet p;
  const auto from = in.field("from");
  const auto address = from ? parseAddress(*from) : std::nullopt;
  if (!address) return refused("no valid sender address");
  p.from = *address;
  const auto bbs = in.field("bbs");
  if (!bbs || bbs->size() > kMaxBbsNameLength || cleanName(*bbs, kMaxBbsNameLength) != *bbs ||
      bbs->empty())
    return refused("no valid BBS name");
  p.bbsName = std::string(*bbs);
  // The unsigned format has no epoch line here and no signature line at the end.
  if (version == kFormatVersion) {
    const auto epoch = in.field("epoch");
    if (!epoch || !isEpoch(*epoch)) return refused("no valid epoch");
    p.epoch = std::string(*epoch);
  }
  const auto sequence = in.field("sequence");
  const auto number =
      sequence ? unsignedValue(*sequence, std::numeric_limits<int64_t>::max()) : std::nullopt;
  if (!number || *number == 0) return refused("no valid sequence number");
  p.sequence = *number;
  const auto month = in.field("month");
  const auto monthValue = month ? parseMonth(*month) : std::nullopt;
  if (!monthValue) return refused("no valid month");
  p.month = *monthValue;
  const auto written = in.field("written");
  if (!written || !isWrittenTime(*written)) return refused("no valid time of writing");
  p.written = std::string(*written);
  const auto high = in.field("high");
  const auto highEntry = high ? entryValue(*high) : std::nullopt;
  if (!highEntry) return refused("no valid all-time high");
  p.high = *highEntry;
  const auto highDate = in.field("high-date");
  if (!highDate || (*highDate != "-" && !isDate(*highDate)))
    return refused("no valid date of the all-time high");
  if (*highDate != "-") p.highDate = std::string(*highDate);
  while (in.nextIs("entry")) {
    const auto line = in.field("entry");
    const auto entry = line ? entryValue(*line) : std::nullopt;
    if (!entry) return refused("a damaged entry line");
    // Tested before the push, so a packet may hold exactly kMaxEntries entries and one more
    // refuses it.
    if (p.entries.size() == kMaxEntries) return refused("more than ten entries");
    p.entries.push_back(*entry);
  }
  // The offset is taken before the end line is read, so the sum is computed over the same bytes
  // packetText summed.
  const size_t sealed = in.consumed(bytes);
  const auto seal = in.field("end");
  if (!seal) return refused("cut short (no end line)");
  if (*seal != hex8(crc32(bytes.substr(0, sealed)))) return refused("its check sum is wrong");
  // By now the reader has passed the end line, so signedPart includes it.
  PacketRead read{p, {}, version, std::string(bytes.substr(0, in.consumed(bytes))), {}};
  if (version == kFormatVersion) {
    if (in.atEnd()) return refused("cut short (no signature line)");
    // Asked before reading, since field also fails on a signature line without its newline; this
    // tells a truncated line from foreign bytes.
    const bool named = in.nextIs("signature");
    const auto signature = in.field("signature");
    if (!signature)
      return refused(named ? "cut short (in its signature line)" : "bytes after its end line");
    if (signature->size() != kSignatureDigits ||
        signature->find_first_not_of("0123456789abcdef") != std::string_view::npos)
      return refused("no valid signature line");
    read.signature = std::string(*signature);
  }
  // Trailing bytes would lie outside both the sum and the signature, so a packet with even one is
  // refused.
  if (!in.atEnd()) return refused(version == kFormatVersion ? "bytes after its signature line"
                                                            : "bytes after its end line");
  return read;
}

}  // namespace league
