#include "sync_keys.hpp"

#include <cctype>
#include <vector>

#include <sodium.h>

namespace kelo::sync {

std::string generateSyncKey() {
  std::array<unsigned char, 32> secret{};
  randombytes_buf(secret.data(), secret.size());
  constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::vector<char> text(sodium_base64_ENCODED_LEN(secret.size(), variant));
  sodium_bin2base64(text.data(), text.size(), secret.data(), secret.size(), variant);
  sodium_memzero(secret.data(), secret.size());
  return std::string(text.data());
}

// The keys are random 256-bit values, so a plain (unkeyed, unsalted) hash is
// enough: there is nothing to guess from it.
KeyHash hashSyncKey(std::string_view key) {
  KeyHash hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                     nullptr, 0);
  return hash;
}

std::string keyHashHex(const KeyHash& hash) {
  std::array<char, sizeof(KeyHash) * 2 + 1> text{};
  sodium_bin2hex(text.data(), text.size(), hash.data(), hash.size());
  return std::string(text.data());
}

std::string keyIdOf(const KeyHash& hash) { return keyHashHex(hash).substr(0, 12); }

std::optional<std::string_view> bearerKeyOf(std::string_view authorization) {
  constexpr std::string_view scheme = "bearer";
  if (authorization.size() <= scheme.size() || authorization[scheme.size()] != ' ') return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(authorization[i])) != scheme[i]) return std::nullopt;
  }
  std::string_view key = authorization.substr(scheme.size() + 1);
  while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  if (key.empty()) return std::nullopt;
  return key;
}

}  // namespace kelo::sync
