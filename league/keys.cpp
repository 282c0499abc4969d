/*
 * Finds, reads and creates the file with this BBS's secret key. The path found in the config text
 * goes to the reader or the maker, and both resolve it before asking the host. Problems they
 * detect are thrown as KeyError, worded for the sysop.
 */
#include "league/keys.h"

namespace league {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string secretKeyFileOf(std::string_view text) {
  // The default stays when no line names a path; of several such lines the last one wins.
  std::string path = Config{}.secretKey;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // Without a final newline end is npos, and end + 1 would wrap to 0 and read the same line
    // forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    constexpr std::string_view kKey = "secret-key";
    // The blank after the key keeps a longer word such as secret-key-old from matching; the size
    // test makes that index valid.
    if (line.size() > kKey.size() && line.substr(0, kKey.size()) == kKey &&
        (line[kKey.size()] == ' ' || line[kKey.size()] == '\t'))
      path = std::string(trimmed(line.substr(kKey.size())));
  }
  return path;
}

SecretKey readSecretKey(platform::FileSystem& files, const platform::Host& host, const std::string& path) {
  if (!files.fileExists(path))
    throw KeyError("no secret key in " + path +
                   "; make this BBS's key pair with sprizzle-league keygen and give its public "
                   "key to the other members' sysops");
  if (host.openToOthers(files.resolvePath(path)))
    throw KeyError(path + " may be read or changed by other users; make it the door user's "
                   "alone (chmod 600 " + path + "), and if anyone else may have read it, make "
                   "a new key pair (docs/LEAGUE.md, \"A lost or leaked key\")");
  // One byte past the limit is asked for, so an oversized file reaches the parser too long instead
  // of cut to the limit.
  const auto secret = parseSecretKeyFile(files.readAt(path, 0, kMaxSecretKeyFileBytes + 1));
  if (!secret)
    throw KeyError(path + " is not a secret key of sprizzle-league keygen (damaged?); restore "
                   "it from a backup, or make a new key pair and give the new public key to "
                   "the other members");
  return *secret;
}

PublicKey makeKeyFile(platform::FileSystem& files, platform::Host& host, const std::string& path) {
  const KeyPair pair = newKeyPair();
  if (!host.createPrivateFile(files.resolvePath(path), secretKeyFileText(pair.secretKey)))
    throw KeyError(path + " already holds this BBS's secret key; sprizzle-league public-key "
                   "shows its public key. To replace a lost or leaked key, move the old file "
                   "away first");
  return pair.publicKey;
}

}  // namespace league
