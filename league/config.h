#pragma once

// league.cfg: this BBS, the other members, binkd's folders and where the bulletins go. One
// setting a line, "key value"; lines starting with # or ; are remarks. docs/LEAGUE.md has the
// whole format.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "league/packet.h"
#include "league/signing.h"
#include "platform/files.h"

namespace league {

inline constexpr const char* kConfigFile = "league.cfg";
inline constexpr size_t kMaxConfigBytes = 65536;

struct Member {
  Address address;
  std::string name;
  std::string box;  // binkd's per-node inbound box for this member, or empty
  PublicKey key;    // the only key its packets are taken with
};

struct Config {
  Address address;
  std::string name;
  std::string outbound;         // binkd's outbound of this BBS's zone (its domain's outbound)
  std::string inbound;          // binkd's secure inbound
  std::string unsecureInbound;  // binkd's non-secure inbound: only watched, never imported
  std::vector<Member> members;  // the others, not this BBS
  std::string copyPlain;        // where the plain bulletin is copied, or empty
  std::string copyAnsi;
  std::string log = "league.log";
  // This BBS's own secret key, made by `sprizzle-league keygen`.
  std::string secretKey = "league.key";

  const Member* member(const Address& address) const;
};

// A mistake in league.cfg: the message names the file, the line and what to write instead.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Config parseConfig(std::string_view text, const std::string& fileName = kConfigFile);
// ConfigError also when the file cannot be read.
Config readConfig(platform::FileSystem& files, const std::string& fileName = kConfigFile);

}  // namespace league
