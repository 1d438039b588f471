/*
 * Turns the configured key text into a SigningKey and checks a downloaded package against its
 * signature file. Both entry points initialise libsodium first and report a failure as text
 * instead of throwing. A package passes only after two checks with the same key: one over its
 * content, one over the signature bytes joined with the trusted comment.
 */
#include "updater/minisign_verify.hpp"

#include "updater/signature_file.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace kelo::updater {
namespace {

constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment:";
constexpr std::size_t KEY_ID_BYTES = 8;
constexpr std::size_t ALGORITHM_BYTES = 2;

// Lines without their "\n" or "\r\n"; one final line break is allowed.
std::vector<std::string_view> linesOf(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\nb\n" gives two lines, since nothing
  // is left after the last break, while "a\nb\n\n" gives a third, empty one.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool verifyEd25519(const unsigned char* signature, const unsigned char* message, std::size_t length,
                   const SigningKey& key) {
  return crypto_sign_verify_detached(signature, message, length, key.publicKey.data()) == 0;
}

}  // namespace

std::variant<SigningKey, std::string> parseSigningKey(std::string_view base64KeyFile) {
  if (sodium_init() < 0) return std::string("libsodium could not be initialised");
  const auto file = decodeBase64(base64KeyFile);
  if (!file) return std::string("the key is not Base64");
  const auto lines = linesOf(*file);
  if (lines.size() != 2 || !startsWith(lines[0], UNTRUSTED_PREFIX)) return std::string("the key is not a key file");
  const auto bytes = decodeBase64(lines[1]);
  SigningKey key;
  // The exact length, 2 + 8 + 32 = 42 bytes, is settled before the copies below, so both stay
  // inside the decoded bytes. Testing `bytes` first keeps the later operands from reading a failed
  // decode.
  if (!bytes || bytes->size() != ALGORITHM_BYTES + KEY_ID_BYTES + key.publicKey.size() ||
      bytes->substr(0, ALGORITHM_BYTES) != "Ed") {
    return std::string("the key line is not an Ed25519 key");
  }
  std::memcpy(key.keyId.data(), bytes->data() + ALGORITHM_BYTES, KEY_ID_BYTES);
  std::memcpy(key.publicKey.data(), bytes->data() + ALGORITHM_BYTES + KEY_ID_BYTES, key.publicKey.size());
  return key;
}

std::optional<std::string> verifySignature(const SigningKey& key, std::string_view content,
                                           std::string_view signatureBase64) {
  if (sodium_init() < 0) return "libsodium could not be initialised";
  const auto file = decodeBase64(signatureBase64);
  if (!file) return "the signature is not Base64";
  const auto read = readSignatureFile(*file);
  if (const auto* why = std::get_if<std::string>(&read)) return *why;
  const auto& parts = std::get<SignatureFile>(read);
  const std::string& signatureLine = parts.signatureLine;
  const auto algorithm = signatureLine.substr(0, ALGORITHM_BYTES);
  if (algorithm != "ED" && algorithm != "Ed") return "the signature uses an unknown algorithm";
  // readSignatureFile has already fixed the decoded line at 2 + 8 + 64 bytes, so these offsets
  // need no length check here. Comparing the ids only gives a clearer error for a wrong key;
  // acceptance still rests on the signature checks below.
  if (std::memcmp(signatureLine.data() + ALGORITHM_BYTES, key.keyId.data(), KEY_ID_BYTES) != 0) {
    return "the signature was made with another key";
  }
  const auto* signature = reinterpret_cast<const unsigned char*>(signatureLine.data() + ALGORITHM_BYTES + KEY_ID_BYTES);

  bool contentHolds = false;
  if (algorithm == "ED") {
    // The digest must have the full 64 bytes and use no hash key, because the signature covers
    // exactly that value; a shorter digest would never verify.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       nullptr, 0);
    contentHolds = verifyEd25519(signature, hash, sizeof hash, key);
  } else {
    contentHolds = verifyEd25519(signature, reinterpret_cast<const unsigned char*>(content.data()), content.size(), key);
  }
  if (!contentHolds) return "the signature does not match the package";

  // Starting with the 64 signature bytes ties the comment to this very signature, so a validly
  // signed comment taken from another file fails. A 20-byte comment makes an 84-byte message.
  std::string signedComment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signedComment.append(parts.trustedComment);
  if (!verifyEd25519(reinterpret_cast<const unsigned char*>(parts.globalSignature.data()),
                     reinterpret_cast<const unsigned char*>(signedComment.data()), signedComment.size(), key)) {
    return "the trusted comment was altered";
  }
  return std::nullopt;
}

}  // namespace kelo::updater
