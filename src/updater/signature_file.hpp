// Reads a minisign signature file the way the `minisign` tool reads it, so a
// file the tool verifies is read here too and one it refuses is refused.
//
// The tool reads four lines, each into a buffer of fixed size:
//   1. the untrusted comment, at most 1022 bytes before its line break, which
//      must start with "untrusted comment: ";
//   2. Base64 of algorithm + key id + signature, at most 101 bytes;
//   3. "trusted comment: " and its text, at most 8190 bytes;
//   4. Base64 of the global signature.
// Lines 1 to 3 must end in a line break within their buffer and hold no NUL
// byte. Each line ends at its first carriage return or line break (line 4
// also at a NUL byte or the end of the file). Whatever follows line 4 is not
// read. Base64 is the standard alphabet with padding; unused bits of the last
// character are ignored, as the tool ignores them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelo::updater {

struct SignatureFile {
  std::string signatureLine;    // decoded line 2: algorithm, key id, signature
  std::string trustedComment;   // line 3 without "trusted comment: "
  std::string globalSignature;  // decoded line 4
};

// Bytes of strict Base64 (standard alphabet, padded, unused bits clear).
std::optional<std::string> decodeBase64(std::string_view text);

// The file's parts, or why it is not a signature file.
std::variant<SignatureFile, std::string> readSignatureFile(std::string_view file);

}  // namespace kelo::updater
