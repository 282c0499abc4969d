/*
 * Converts Ed25519 keys and signatures to lower-case hex and back, and signs and checks byte
 * strings with them. Text coming in passes through bytesOfHex, which takes one exact length, and
 * text going out through hexOf. Functions that make keys, sign, verify or draw random bytes call
 * ready() first, while plain hex conversion does without it. No state is held here beyond
 * libsodium's own.
 */
#include "league/signing.h"

#include <sodium.h>

#include <stdexcept>

namespace league {

namespace {

constexpr std::string_view kSecretKeyHeading = "SPRIZZLE LEAGUE SECRET KEY 1\n";

// sodium_init is safe to call again; it fails only without a source of random numbers.
void ready() {
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium could not start (no random numbers from the kernel)");
}

bool isLowerHex(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// sodium_bin2hex also writes a closing zero byte, so the buffer has one byte to spare and loses it
// again: 32 bytes need 65 characters and return 64 digits.
std::string hexOf(const unsigned char* bytes, size_t size) {
  std::string text(2 * size + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

// Exactly `size` bytes of lower-case hex, into `out`.
bool bytesOfHex(std::string_view text, unsigned char* out, size_t size) {
  // sodium_hex2bin alone would take upper-case digits too; checking first leaves each key and
  // signature exactly one spelling.
  if (text.size() != 2 * size || !isLowerHex(text)) return false;
  size_t length = 0;
  return sodium_hex2bin(out, size, text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
         length == size;
}

}  // namespace

// A plain memset just before the object ends could be optimised away; sodium_memzero is not.
SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

KeyPair newKeyPair() {
  ready();
  KeyPair pair;
  crypto_sign_keypair(pair.publicKey.bytes.data(), pair.secretKey.bytes().data());
  return pair;
}

KeyPair keyPairFromSeed(const std::array<unsigned char, 32>& seed) {
  ready();
  KeyPair pair;
  crypto_sign_seed_keypair(pair.publicKey.bytes.data(), pair.secretKey.bytes().data(),
                           seed.data());
  return pair;
}

PublicKey publicKeyOf(const SecretKey& secret) {
  ready();
  PublicKey key;
  // A libsodium secret key is the 32-byte seed followed by the public key, so this copies the
  // second half out.
  crypto_sign_ed25519_sk_to_pk(key.bytes.data(), secret.bytes().data());
  return key;
}

std::string publicKeyText(const PublicKey& key) { return hexOf(key.bytes.data(), key.bytes.size()); }

std::optional<PublicKey> parsePublicKey(std::string_view text) {
  PublicKey key;
  if (!bytesOfHex(text, key.bytes.data(), key.bytes.size())) return std::nullopt;
  return key;
}

std::string secretKeyFileText(const SecretKey& secret) {
  return std::string(kSecretKeyHeading) +
         hexOf(secret.bytes().data(), secret.bytes().size()) + "\n";
}

std::optional<SecretKey> parseSecretKeyFile(std::string_view text) {
  if (text.size() > kMaxSecretKeyFileBytes || text.substr(0, kSecretKeyHeading.size()) != kSecretKeyHeading)
    return std::nullopt;
  text.remove_prefix(kSecretKeyHeading.size());
  // One closing newline may be missing, but anything else left over, even a carriage return,
  // breaks the exact count of 128 digits.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  SecretKey secret;
  if (!bytesOfHex(text, secret.bytes().data(), secret.bytes().size())) return std::nullopt;
  // A file whose two halves do not belong together is damaged, not a key.
  ready();
  // The pair is rebuilt from the seed half; a changed byte in either half makes the comparison
  // below fail. The seed is a bare array without a destructor, so it is wiped before either
  // return.
  unsigned char seed[crypto_sign_SEEDBYTES];
  crypto_sign_ed25519_sk_to_seed(seed, secret.bytes().data());
  KeyPair check;
  crypto_sign_seed_keypair(check.publicKey.bytes.data(), check.secretKey.bytes().data(), seed);
  sodium_memzero(seed, sizeof seed);
  if (check.secretKey.bytes() != secret.bytes()) return std::nullopt;
  return secret;
}

std::string signatureText(std::string_view message, const SecretKey& secret) {
  ready();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret.bytes().data());
  return hexOf(signature, sizeof signature);
}

bool signatureValid(std::string_view message, std::string_view signatureHex,
                    const PublicKey& key) {
  unsigned char signature[crypto_sign_BYTES];
  // Malformed hex counts as a signature that does not match, not as an error.
  if (!bytesOfHex(signatureHex, signature, sizeof signature)) return false;
  ready();
  return crypto_sign_verify_detached(signature,
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.bytes.data()) == 0;
}

std::string randomHex(size_t bytes) {
  ready();
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return hexOf(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

}  // namespace league
