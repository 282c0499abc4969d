#pragma once

// This BBS's key pair: the secret key in a file only its owner may read, made once by
// `sprizzle-league keygen`; the public key is what the other members list in their league.cfg.

#include <stdexcept>
#include <string>
#include <string_view>

#include "league/config.h"
#include "platform/host.h"
#include "league/signing.h"
#include "platform/files.h"

namespace league {

// The key file is missing, damaged or open to others: the message says what to do.
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The secret key file league.cfg names (its secret-key line), or the default, read from the
// text alone: keygen runs before the other members' keys are known, when league.cfg may not be
// complete yet.
std::string secretKeyFileOf(std::string_view configText);

SecretKey readSecretKey(platform::FileSystem& files, const platform::Host& host, const std::string& path);

// Makes a new key pair and writes its secret key to the path; never over an existing key.
PublicKey makeKeyFile(platform::FileSystem& files, platform::Host& host, const std::string& path);

}  // namespace league
