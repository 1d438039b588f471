// Checks a detached signature in the minisign format against the update
// signing key, with libsodium. Pure apart from libsodium.
//
// Both key and signature arrive as Base64 of their file text. The key file:
// a comment line, then Base64 of "Ed" + 8-byte key id + 32-byte Ed25519 key.
// The signature file: a comment line; Base64 of the algorithm ("ED": the
// Ed25519 signature covers the BLAKE2b-512 hash of the file; "Ed", the
// legacy form: it covers the file itself) + key id + 64-byte signature;
// "trusted comment: " and its text; Base64 of the global signature over the
// signature bytes followed by the trusted comment's text. The signature file
// is read as the signing tool reads it (signature_file.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelo::updater {

struct SigningKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> publicKey{};
};

// The key, or why the text is not one.
std::variant<SigningKey, std::string> parseSigningKey(std::string_view base64KeyFile);

// Nothing when `signatureBase64` is a valid signature of `content` made with
// `key` and its trusted comment is intact; otherwise why not.
std::optional<std::string> verifySignature(const SigningKey& key, std::string_view content,
                                           std::string_view signatureBase64);

}  // namespace kelo::updater
