#include "updater/signature_file.hpp"

#include <sodium.h>

#include <optional>

namespace kelo::updater {
namespace {

constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment: ";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";
// The longest line, line break excluded, that fits the tool's buffer.
constexpr std::size_t UNTRUSTED_LINE_MAX_BYTES = 1022;
constexpr std::size_t SIGNATURE_LINE_MAX_BYTES = 101;
constexpr std::size_t TRUSTED_LINE_MAX_BYTES = 8190;
constexpr std::size_t SIGNATURE_LINE_BYTES = 2 + 8 + crypto_sign_BYTES;

constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The text up to its first carriage return or line break.
std::string_view upToLineEnd(std::string_view line) { return line.substr(0, line.find_first_of("\r\n")); }

// Takes one line of at most `maxBytes` before its line break off `rest`.
// Nothing when the line is longer, lacks its line break or holds a NUL byte:
// the tool's buffer would then not end in a line break.
std::optional<std::string_view> takeBoundedLine(std::string_view& rest, std::size_t maxBytes) {
  const auto end = rest.find('\n');
  if (end == std::string_view::npos || end > maxBytes) return std::nullopt;
  const auto line = rest.substr(0, end);
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  rest.remove_prefix(end + 1);
  return upToLineEnd(line);
}

// Base64 as the tool decodes it.
std::optional<std::string> fromToolBase64(std::string_view text) {
  // libsodium refuses set unused bits in the last character; the tool does
  // not. Clearing them first gives the tool's bytes.
  std::string canonical(text);
  const auto dataEnd = canonical.find_last_not_of('=');
  const auto padding = dataEnd == std::string::npos ? 0 : canonical.size() - dataEnd - 1;
  if (padding == 1 || padding == 2) {
    const auto index = BASE64_ALPHABET.find(canonical[dataEnd]);
    if (index != std::string_view::npos) {
      const auto unusedBits = padding == 1 ? 2 : 4;
      canonical[dataEnd] = BASE64_ALPHABET[index & ~((1u << unusedBits) - 1u)];
    }
  }
  return decodeBase64(canonical);
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::variant<SignatureFile, std::string> readSignatureFile(std::string_view file) {
  std::string_view rest = file;
  const auto untrusted = takeBoundedLine(rest, UNTRUSTED_LINE_MAX_BYTES);
  if (!untrusted) return std::string("the untrusted comment line is too long or unterminated");
  if (!untrusted->starts_with(UNTRUSTED_PREFIX)) return std::string("the signature is not a signature file");

  const auto signatureText = takeBoundedLine(rest, SIGNATURE_LINE_MAX_BYTES);
  if (!signatureText) return std::string("the signature line is too long or unterminated");
  const auto trusted = takeBoundedLine(rest, TRUSTED_LINE_MAX_BYTES);
  if (!trusted) return std::string("the trusted comment line is too long or unterminated");
  if (!trusted->starts_with(TRUSTED_PREFIX)) return std::string("the trusted comment line is missing");
  if (rest.empty()) return std::string("the trusted comment's signature is missing");
  const auto globalText = rest.substr(0, rest.find_first_of(std::string_view("\r\n\0", 3)));

  SignatureFile parts;
  const auto signatureLine = fromToolBase64(*signatureText);
  if (!signatureLine || signatureLine->size() != SIGNATURE_LINE_BYTES) return std::string("the signature line is malformed");
  const auto globalSignature = fromToolBase64(globalText);
  if (!globalSignature || globalSignature->size() != crypto_sign_BYTES) {
    return std::string("the trusted comment's signature is malformed");
  }
  parts.signatureLine = *signatureLine;
  parts.trustedComment = std::string(trusted->substr(TRUSTED_PREFIX.size()));
  parts.globalSignature = *globalSignature;
  return parts;
}

}  // namespace kelo::updater
