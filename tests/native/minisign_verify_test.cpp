// Signature checks against packages signed by the `minisign` tool with
// throwaway keys: both signature forms pass; every kind of tampering fails.
#include "updater/minisign_verify.hpp"

#include <gtest/gtest.h>

#include "minisign_tool.hpp"

namespace kelo::updater {
namespace {

using kelo::testing::base64Of;

// Makes two key pairs for each test, of which only "trusted" is given to the verifier; "other"
// signs correctly but with the wrong key.
class MinisignVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    // makePair returns the public key as text. If it does not parse, std::get throws and the test
    // fails here, not later in a check that expects a refusal.
    trusted = std::get<SigningKey>(parseSigningKey(keys.makePair("trusted")));
    keys.makePair("other");
  }

  // The decoded signature file, changed by `edit`, encoded again.
  std::string editedSignature(const std::string& signature, const std::function<void(std::string&)>& edit) {
    std::string text = kelo::testing::fromBase64(signature);
    edit(text);
    return base64Of(text);
  }

  // The same for the bytes of line 2: algorithm, key id, signature.
  std::string editedSignatureLine(const std::string& signature, const std::function<void(std::string&)>& edit) {
    return editedSignature(signature, [&](std::string& text) {
      const auto start = text.find('\n') + 1;
      const auto end = text.find('\n', start);
      std::string bytes = kelo::testing::fromBase64(std::string_view(text).substr(start, end - start));
      edit(bytes);
      text.replace(start, end - start, base64Of(bytes));
    });
  }

  kelo::testing::MinisignKeys keys;
  SigningKey trusted;
  // 5024 bytes in all: 21 in front, 5000 equal ones and 3 at the end, so the middle of the package
  // lies well inside the equal bytes.
  const std::string package = std::string("!<arch>\ndebian-binary") + std::string(5000, '\x7f') + "end";
};

// A verified package gives no value; a refusal gives a text. The third argument of sign asks for
// the legacy form, which signs the package itself and not its hash. An empty package is valid too
// if it was signed as such.
TEST_F(MinisignVerify, AcceptsPrehashedAndLegacySignatures) {
  EXPECT_EQ(verifySignature(trusted, package, keys.sign("trusted", package)), std::nullopt);
  EXPECT_EQ(verifySignature(trusted, package, keys.sign("trusted", package, true)), std::nullopt);
  EXPECT_EQ(verifySignature(trusted, "", keys.sign("trusted", "")), std::nullopt);
}

TEST_F(MinisignVerify, RefusesEveryTampering) {
  const auto signature = keys.sign("trusted", package);
  std::string flipped = package;
  // Changes a single bit at index 2512, turning 0x7f into 0x7e while the size stays the same.
  flipped[flipped.size() / 2] ^= 0x01;
  const auto legacy = keys.sign("trusted", package, true);

  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"a flipped byte", verifySignature(trusted, flipped, signature)},
      {"a flipped byte, legacy form", verifySignature(trusted, flipped, legacy)},
      {"a truncated package", verifySignature(trusted, package.substr(0, package.size() - 1), signature)},
      {"another key", verifySignature(trusted, package, keys.sign("other", package))},
      {"a truncated signature", verifySignature(trusted, package, signature.substr(0, signature.size() - 12))},
      {"no signature", verifySignature(trusted, package, "")},
      {"not Base64", verifySignature(trusted, package, "%%%%")},
      {"a tampered trusted comment",
       verifySignature(trusted, package, editedSignature(signature, [](std::string& text) {
                         // Old and new text are both nine characters long, so only the wording
                         // changes. The package signature still fits; the refusal has to come from
                         // the second signature, which covers the trusted comment.
                         text.replace(text.find("file:kelo"), 9, "file:evil");
                       }))},
      {"the key id of the trusted key on another key's signature",
       verifySignature(trusted, package, editedSignatureLine(keys.sign("other", package), [&](std::string& bytes) {
                         // The key id starts at byte 2, after the two algorithm letters. With the
                         // trusted id in place a comparison of ids passes, so the signature itself
                         // has to be checked.
                         std::copy(trusted.keyId.begin(), trusted.keyId.end(), bytes.begin() + 2);
                       }))},
      {"the algorithm changed from ED to Ed",
       verifySignature(trusted, package, editedSignatureLine(signature, [](std::string& bytes) {
                         // Makes sure the signature has the prehashed form, as otherwise the edit
                         // would change nothing. In a lambda the assertion leaves only the lambda,
                         // but the test is still marked as failed.
                         ASSERT_EQ(bytes.substr(0, 2), "ED");
                         bytes[1] = 'd';
                       }))},
  };
  // Any text counts as a refusal; which reason was given is not compared.
  for (const auto& [what, outcome] : cases) EXPECT_NE(outcome, std::nullopt) << what;
}

TEST(SigningKeyText, RefusesMalformedKeys) {
  for (const char* text : {"", "abc", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK" /* one line only */}) {
    // A key that cannot be read comes back as an error text in the variant, not as an exception.
    EXPECT_TRUE(std::holds_alternative<std::string>(parseSigningKey(text))) << text;
  }
}

TEST(SigningKeyText, ReadsTheCommittedReleaseKey) {
  const auto text = kelo::testing::readFile(std::string(KELO_SOURCE_DIR) + "/packaging/update-key.pub");
  // Measures the text without its trailing newlines. The same 152 characters are cut out below, so
  // the parser never sees the newline at the end of the file.
  ASSERT_EQ(text.find_last_not_of('\n') + 1, 152u) << "the key is Base64 text of 152 characters";
  EXPECT_TRUE(std::holds_alternative<SigningKey>(parseSigningKey(text.substr(0, 152))));
}

}  // namespace
}  // namespace kelo::updater
