#pragma once

// The league's signatures: Ed25519 through libsodium. Each BBS signs its packets with its own
// secret key; every member checks them with the public key league.cfg lists for that BBS, so a
// packet speaks only for the BBS that wrote it, whoever carried it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace league {

inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kSecretKeyBytes = 64;
inline constexpr size_t kSignatureBytes = 64;
// As written in league.cfg and in a packet: two lower-case hex digits a byte.
inline constexpr size_t kPublicKeyDigits = 2 * kPublicKeyBytes;
inline constexpr size_t kSignatureDigits = 2 * kSignatureBytes;

struct PublicKey {
  std::array<unsigned char, kPublicKeyBytes> bytes{};
  friend bool operator==(const PublicKey&, const PublicKey&) = default;
};

// Wiped when it goes, so no copy outlives its use in memory.
class SecretKey {
 public:
  SecretKey() = default;
  SecretKey(const SecretKey& other) = default;
  SecretKey& operator=(const SecretKey& other) = default;
  ~SecretKey();
  std::array<unsigned char, kSecretKeyBytes>& bytes() { return bytes_; }
  const std::array<unsigned char, kSecretKeyBytes>& bytes() const { return bytes_; }

 private:
  std::array<unsigned char, kSecretKeyBytes> bytes_{};
};

struct KeyPair {
  PublicKey publicKey;
  SecretKey secretKey;
};

// A fresh key pair from the kernel's random numbers.
KeyPair newKeyPair();
// The same pair every time for the same 32-byte seed: for tests and the fuzz target only.
KeyPair keyPairFromSeed(const std::array<unsigned char, 32>& seed);
PublicKey publicKeyOf(const SecretKey& secret);

std::string publicKeyText(const PublicKey& key);
// Exactly 64 hex digits; nothing else is a key.
std::optional<PublicKey> parsePublicKey(std::string_view text);

// The secret key file: a first line naming it and the key in hex.
std::string secretKeyFileText(const SecretKey& secret);
std::optional<SecretKey> parseSecretKeyFile(std::string_view text);
// The largest secret key file there is; a larger file is not one.
inline constexpr size_t kMaxSecretKeyFileBytes = 256;

// The signature of the bytes, 128 hex digits.
std::string signatureText(std::string_view message, const SecretKey& secret);
bool signatureValid(std::string_view message, std::string_view signatureHex, const PublicKey& key);

// Random bytes as lower-case hex.
std::string randomHex(size_t bytes);

}  // namespace league
