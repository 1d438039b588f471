// Sync keys: 256 random bits, shown to the user once in a URL-safe form; the
// server keeps only a hash of each.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::sync {

using KeyHash = std::array<unsigned char, 32>;

// A fresh key in URL-safe Base64 without padding (43 characters).
// Needs sodium_init() to have succeeded.
std::string generateSyncKey();

KeyHash hashSyncKey(std::string_view key);

// The hash in lower-case hex (64 digits).
std::string keyHashHex(const KeyHash& hash);

// How key management names a key: the first 12 hex digits of its hash. It
// tells keys apart without revealing anything of the key itself.
std::string keyIdOf(const KeyHash& hash);

// The key of an "Authorization: Bearer <key>" field value; nothing for any
// other scheme or an empty key.
std::optional<std::string_view> bearerKeyOf(std::string_view authorization);

}  // namespace kelo::sync
