/*
 * Turns the text of league.cfg into a Config, or throws a ConfigError at the first mistake.
 * readConfig loads the file under a size limit and passes its text to parseConfig, which gives
 * each text a fresh Parser. The parser walks the lines once, splits each into a key and a value
 * and fills in the matching field. Order matters for members: a box line finds only a member
 * listed above it. Rules that concern the whole file, such as required settings and distinct keys,
 * are checked after the last line.
 */
#include "league/config.h"

#include <algorithm>
#include <array>

#include "platform/files.h"

namespace league {

namespace {

// Used only to list the settings in the unknown-setting message; the branches in setting() decide
// what is accepted, so a new key belongs in both places.
constexpr std::array<std::string_view, 11> kKeys = {
    "address",    "name",      "outbound", "inbound", "unsecure-inbound", "member", "box",
    "copy-plain", "copy-ansi", "log",      "secret-key"};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A carriage return is dropped at the end only, so files with CR LF line ends parse like those
  // with LF.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The value up to the first blank, and what follows it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  const size_t blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return {text, {}};
  // Blanks inside the rest stay: "name  Sea Breeze BBS" splits into "name" and "Sea Breeze BBS".
  return {text.substr(0, blank), trimmed(text.substr(blank))};
}

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a byte of 128 or more would be negative and count as below 32; the
    // cast lets accented characters in names pass.
    const auto code = static_cast<unsigned char>(c);
    return (code < 32 && c != '\t') || code == 127;
  });
}

class Parser {
 public:
  explicit Parser(const std::string& fileName) : fileName_(fileName) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw ConfigError(fileName_ + " line " + std::to_string(line_) + ": " + what);
  }

  Address address(std::string_view text) const {
    const auto parsed = parseAddress(text);
    if (!parsed)
      fail("\"" + std::string(text) + "\" is not an FTN address; write it as zone:net/node, " +
           "for example 21:1/100");
    return *parsed;
  }

  std::string name(std::string_view text) const {
    if (text.empty()) fail("the name is missing");
    if (text.size() > kMaxBbsNameLength || hasControl(text))
      fail("a BBS name is at most " + std::to_string(kMaxBbsNameLength) +
           " characters, without control characters");
    return std::string(text);
  }

  // A setting given once only.
  void once(std::string& field, std::string_view key, std::string_view value) const {
    // An empty field means "not given yet", so an empty value has to be refused, or a second line
    // would pass for the first.
    if (value.empty()) fail(std::string(key) + " needs a value");
    if (!field.empty()) fail(std::string(key) + " is given twice");
    field = std::string(value);
  }

  void setting(Config& config, std::string_view key, std::string_view value) {
    if (key == "address") {
      if (haveAddress_) fail("address is given twice");
      config.address = address(value);
      haveAddress_ = true;
    } else if (key == "name") {
      if (!config.name.empty()) fail("name is given twice");
      config.name = name(value);
    } else if (key == "outbound") {
      once(config.outbound, key, value);
    } else if (key == "inbound") {
      once(config.inbound, key, value);
    } else if (key == "unsecure-inbound") {
      once(config.unsecureInbound, key, value);
    } else if (key == "copy-plain") {
      once(config.copyPlain, key, value);
    } else if (key == "copy-ansi") {
      once(config.copyAnsi, key, value);
    } else if (key == "log") {
      // The log and secret-key fields start with default names, so once() would report even their
      // first line as given twice. Here a later line replaces an earlier one.
      if (value.empty()) fail("log needs a file name");
      config.log = std::string(value);
    } else if (key == "secret-key") {
      if (value.empty()) fail("secret-key needs a file name");
      config.secretKey = std::string(value);
    } else if (key == "member") {
      // "21:1/200 <key> Sea Breeze BBS" is split twice: first the address, then the key, and all
      // that is left is the name.
      const auto [where, rest] = firstWord(value);
      const Address a = address(where);
      const auto [keyText, memberName] = firstWord(rest);
      const auto publicKey = parsePublicKey(keyText);
      // Tells a badly copied key from a forgotten one. Forty hex digits get the message about the
      // length, while "Sea" from a name gets the one asking for a key.
      const bool looksLikeKey = keyText.size() >= 16 &&
                                keyText.find_first_not_of("0123456789abcdefABCDEF") ==
                                    std::string_view::npos;
      if (!publicKey && looksLikeKey)
        fail("the public key of member " + std::string(where) + " has " +
             std::to_string(keyText.size()) + " characters, not " +
             std::to_string(kPublicKeyDigits) +
             " lower-case hex digits; copy it again from what its sysop's sprizzle-league "
             "keygen printed");
      if (!publicKey)
        fail("member " + std::string(where) + " needs its public key before its name: write " +
             "\"member " + std::string(where) + " <key> " + std::string(rest) +
             "\", with the 64 hex digits its sysop's sprizzle-league keygen printed");
      Member m{a, name(memberName), {}, *publicKey};
      if (config.member(m.address)) fail("member " + std::string(where) + " is listed twice");
      // Works only when the address line came earlier; parse() repeats the check at the end for an
      // address line further down.
      if (haveAddress_ && m.address == config.address)
        fail("this BBS's own address is not a member line; list only the others");
      config.members.push_back(m);
    } else if (key == "box") {
      const auto [where, path] = firstWord(value);
      const Address a = address(where);
      // The iterator points into config.members, so the box is stored in the member itself.
      auto found = std::find_if(config.members.begin(), config.members.end(),
                                [&](const Member& m) { return m.address == a; });
      if (found == config.members.end())
        fail("box for " + std::string(where) + ", which no member line above names");
      if (path.empty())
        fail("box " + std::string(where) + " needs the folder binkd puts its files in");
      if (!found->box.empty()) fail("member " + std::string(where) + " has two boxes");
      found->box = std::string(path);
    } else {
      std::string known;
      for (std::string_view k : kKeys)
        if (!k.empty()) known += (known.empty() ? "" : ", ") + std::string(k);
      fail("unknown setting \"" + std::string(key) + "\"; the settings are " + known);
    }
  }

  Config parse(std::string_view text) {
    Config config;
    while (!text.empty()) {
      // Blank lines and remarks are counted too, so the number in a message matches the one an
      // editor shows.
      ++line_;
      const size_t end = text.find('\n');
      const std::string_view raw = text.substr(0, end);
      // A last line without a line feed leaves an empty text, which ends the loop.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      const std::string_view content = trimmed(raw);
      // A # or ; marks a remark only as the first character; later in the line it is part of the
      // value.
      if (content.empty() || content.front() == '#' || content.front() == ';') continue;
      if (hasControl(content)) fail("a control character in the line");
      const auto [key, value] = firstWord(content);
      setting(config, key, value);
    }
    line_ = 0;
    required(haveAddress_, "address", "address 21:1/100");
    required(!config.name.empty(), "name", "name Harbour Lights BBS");
    required(!config.outbound.empty(), "outbound", "outbound /var/spool/ftn/outb");
    required(!config.inbound.empty(), "inbound", "inbound /var/spool/ftn/inb");
    required(!config.members.empty(), "member", "member 21:1/200 <its public key> Sea Breeze BBS");
    // Comparing positions within the one vector visits each pair once and never a member with
    // itself: for A, B, C the pairs are A-B, A-C and B-C.
    for (const Member& m : config.members)
      for (const Member& other : config.members)
        if (&other < &m && other.key == m.key)
          throw ConfigError(fileName_ + ": members " + addressText(other.address) + " and " +
                            addressText(m.address) +
                            " have the same public key, so either could speak for the other; " +
                            "each BBS makes its own with sprizzle-league keygen");
    for (const Member& m : config.members)
      if (m.address == config.address)
        throw ConfigError(fileName_ + ": member " + addressText(m.address) +
                          " is this BBS's own address; list only the others");
    return config;
  }

 private:
  // Throws directly instead of through fail(), because a setting that is absent has no line number
  // to report.
  void required(bool present, const std::string& key, const std::string& example) const {
    if (!present)
      throw ConfigError(fileName_ + ": no " + key + " line; add one, for example \"" + example +
                        "\"");
  }

  // A reference, so the caller's string must outlive the parser.
  const std::string& fileName_;
  int line_ = 0;
  bool haveAddress_ = false;
};

}  // namespace

const Member* Config::member(const Address& a) const {
  // The pointer returned leads into members and is good only until that vector changes; null means
  // no member has the address.
  for (const Member& m : members)
    if (m.address == a) return &m;
  return nullptr;
}

Config parseConfig(std::string_view text, const std::string& fileName) {
  return Parser(fileName).parse(text);
}

Config readConfig(platform::FileSystem& files, const std::string& fileName) {
  std::string text;
  try {
    // Asking for one byte over the limit tells a file of exactly 65536 bytes, which is accepted,
    // from a larger one.
    text = files.readAt(fileName, 0, kMaxConfigBytes + 1);
  } catch (const platform::IoError& e) {
    throw ConfigError(std::string(e.what()) + "; write " + fileName +
                      " in the door directory (docs/LEAGUE.md shows one)");
  }
  if (text.size() > kMaxConfigBytes)
    throw ConfigError(fileName + " is larger than " + std::to_string(kMaxConfigBytes) +
                      " bytes, more than any league needs; is it the right file?");
  return parseConfig(text, fileName);
}

}  // namespace league
