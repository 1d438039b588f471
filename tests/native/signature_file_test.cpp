// Signature files as the `minisign` tool writes them, and altered: the
// updater must reach the tool's own verdict on each, which the test asks the
// tool for on the same files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "minisign_tool.hpp"
#include "updater/minisign_verify.hpp"

namespace kelo::updater {
namespace {

using kelo::testing::base64Of;
using kelo::testing::fromBase64;

// The four lines of a signature file, without their line breaks.
struct Lines {
  std::string untrusted, signature, trusted, global;
};

// Splits at line feeds only, so a CR stays in its line. The text needs at least three line feeds:
// where none is found, substr() takes everything that is left, which is right for the fourth line
// alone.
Lines linesOf(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 4) {
    const auto end = file.find('\n', start);
    lines.push_back(file.substr(start, end - start));
    start = end + 1;
  }
  return {lines[0], lines[1], lines[2], lines[3]};
}

// Ends each line with lineBreak, the last one too. For a four-line file that ends in a line feed,
// joined(linesOf(file)) gives back the same bytes.
std::string joined(const Lines& l, const std::string& lineBreak = "\n") {
  return l.untrusted + lineBreak + l.signature + lineBreak + l.trusted + lineBreak + l.global + lineBreak;
}

// Sets the lowest bit of the last Base64 character before the padding, a bit
// the decoded bytes do not use.
std::string withUnusedBitSet(std::string line) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The line must be padded. One '=' leaves two unused bits in the character before it and two '='
  // leave four, so the lowest bit is free in both cases; without padding it would belong to the
  // data.
  const auto last = line.find_last_not_of('=');
  // A character's position in the alphabet is its six-bit value: 'A' (0) becomes 'B' (1). A
  // character whose bit is already set stays as it is.
  line[last] = alphabet[alphabet.find(line[last]) | 1];
  return line;
}

struct Case {
  const char* what;
  // Cases that alter a line take Lines by value and change their own copy, so each case starts
  // from the lines as written.
  std::function<std::string(const Lines&)> file;
  bool toolAccepts;  // what the tool said when the case was written
};

class SignatureFileAsTheToolReadsIt : public ::testing::Test {
 protected:
  void SetUp() override {
    // makePair() must come before sign(), which picks the key by the same name. std::get throws if
    // the key could not be parsed, which fails the test here and not in some later case.
    trusted = std::get<SigningKey>(parseSigningKey(keys.makePair("trusted")));
    // sign() returns the file in Base64; the cases work on the plain text.
    written = fromBase64(keys.sign("trusted", package));
  }

  kelo::testing::MinisignKeys keys;
  SigningKey trusted;
  std::string written;
  // 3024 bytes that begin like the ar archive of a Debian package. Signing and both checks use
  // this same text, hence const.
  const std::string package = std::string("!<arch>\ndebian-binary") + std::string(3000, '\x5a') + "end";
};

// Each case turns the same four lines into one file, which the tool and the updater then judge
// separately.
TEST_F(SignatureFileAsTheToolReadsIt, ReachesTheToolsVerdictOnEveryFile) {
  const auto legacy = fromBase64(keys.sign("trusted", package, true));
  // The longest trusted comment the tool signs.
  const auto longComment = fromBase64(keys.sign("trusted", package, false, std::string(4077, 'c')));
  // Lengthens a line without touching what counts in it: the tool accepts text after a CR, as the
  // case "trusted comment with text after a CR" shows, so the filler goes behind one. That way the
  // length decides the verdict and not an altered comment. A line already longer than the wanted
  // size would be cut.
  const auto padTo = [](std::string line, std::size_t bytes) {
    line += '\r';
    line.resize(bytes, 'x');
    return line;
  };

  // The length cases come in pairs around a limit: an untrusted comment line passes with 1022
  // bytes and fails with 1023. With CR LF the CR counts as part of the line, so there 1021 passes
  // and 1022 fails. NUL bytes are added as std::string(1, '\0'), since inside a plain literal they
  // would end the text. Some lambdas refer to local variables, so the table must not outlive this
  // function.
  const std::vector<Case> cases = {
      {"as written", [&](const Lines&) { return written; }, true},
      {"legacy form as written", [&](const Lines&) { return legacy; }, true},
      {"longest trusted comment", [&](const Lines&) { return longComment; }, true},
      {"no final line break", [](const Lines& l) { return joined(l).substr(0, joined(l).size() - 1); }, true},
      {"a blank line after", [](const Lines& l) { return joined(l) + "\n"; }, true},
      {"further lines after", [](const Lines& l) { return joined(l) + "more\nlines"; }, true},
      {"CR LF line breaks", [](const Lines& l) { return joined(l, "\r\n"); }, true},
      {"CR line breaks", [](const Lines& l) { return joined(l, "\r"); }, false},
      {"empty file", [](const Lines&) { return std::string(); }, false},
      {"three lines", [](const Lines& l) { return l.untrusted + "\n" + l.signature + "\n" + l.trusted + "\n"; }, false},
      {"blank line between", [](const Lines& l) { return l.untrusted + "\n" + l.signature + "\n\n" + l.trusted + "\n" + l.global; }, false},

      {"untrusted comment without its prefix", [](Lines l) { l.untrusted = "signature from a key"; return joined(l); }, false},
      {"untrusted comment: without space", [](Lines l) { l.untrusted = "untrusted comment:x"; return joined(l); }, false},
      {"Untrusted comment capitalised", [](Lines l) { l.untrusted[0] = 'U'; return joined(l); }, false},
      {"untrusted comment line of 1022 bytes", [](Lines l) { l.untrusted.resize(1022, 'u'); return joined(l); }, true},
      {"untrusted comment line of 1023 bytes", [](Lines l) { l.untrusted.resize(1023, 'u'); return joined(l); }, false},
      {"untrusted comment of 1021 bytes and CR LF", [](Lines l) { l.untrusted.resize(1021, 'u'); return joined(l, "\r\n"); }, true},
      {"untrusted comment of 1022 bytes and CR LF", [](Lines l) { l.untrusted.resize(1022, 'u'); return joined(l, "\r\n"); }, false},
      {"untrusted comment with a NUL byte", [](Lines l) { l.untrusted += std::string(1, '\0') + "x"; return joined(l); }, false},
      {"untrusted comment with text after a CR", [](Lines l) { l.untrusted += "\rmore"; return joined(l); }, true},
      {"untrusted comment: cut by a CR", [](Lines l) { l.untrusted = "untrusted comment:\r x"; return joined(l); }, false},

      {"signature line and a CR", [](Lines l) { l.signature += "\r"; return joined(l); }, true},
      {"signature line and two CRs", [](Lines l) { l.signature += "\r\r"; return joined(l); }, false},
      {"signature line and a space", [](Lines l) { l.signature += " "; return joined(l); }, false},
      {"signature line with a leading space", [](Lines l) { l.signature = " " + l.signature; return joined(l); }, false},
      {"signature line with a NUL byte", [](Lines l) { l.signature += std::string(1, '\0'); return joined(l); }, false},
      {"signature line without padding", [](Lines l) { l.signature.pop_back(); return joined(l); }, false},
      {"signature line with an unused bit set", [](Lines l) { l.signature = withUnusedBitSet(l.signature); return joined(l); }, true},

      {"trusted comment: without space", [](Lines l) { l.trusted.erase(16, 1); return joined(l); }, false},
      {"trusted comment with a trailing space", [](Lines l) { l.trusted += " "; return joined(l); }, false},
      {"trusted comment with text after a CR", [](Lines l) { l.trusted += "\rmore"; return joined(l); }, true},
      {"trusted comment line of 8190 bytes", [&](Lines l) { l.trusted = padTo(l.trusted, 8190); return joined(l); }, true},
      {"trusted comment line of 8191 bytes", [&](Lines l) { l.trusted = padTo(l.trusted, 8191); return joined(l); }, false},
      {"trusted comment with a NUL byte after it", [](Lines l) { l.trusted += std::string(1, '\0'); return joined(l); }, false},

      {"global signature and a NUL byte", [](Lines l) { l.global += std::string(1, '\0') + "junk"; return joined(l); }, true},
      {"global signature and text after CRs", [](Lines l) { l.global += "\r\r\rjunk"; return joined(l); }, true},
      {"global signature and a space", [](Lines l) { l.global += " "; return joined(l); }, false},
      {"global signature and one more character", [](Lines l) { l.global += "A"; return joined(l); }, false},
      {"global signature without padding", [](Lines l) { l.global.resize(l.global.find('=')); return joined(l); }, false},
      {"global signature with an unused bit set", [](Lines l) { l.global = withUnusedBitSet(l.global); return joined(l); }, true},
      {"empty global signature line", [](Lines l) { l.global.clear(); return joined(l); }, false},
  };

  // Split once and passed to each case by const reference, so no case sees the changes of another.
  const auto lines = linesOf(written);
  for (const auto& c : cases) {
    const auto file = c.file(lines);
    const bool toolAccepts = keys.toolVerifies("trusted", package, file);
    // Separates two kinds of failure: this one says that the installed tool no longer agrees with
    // the table, the one below that the updater disagrees with the tool.
    EXPECT_EQ(toolAccepts, c.toolAccepts) << c.what << ": the tool's verdict changed";
    // The tool gets the plain file, while verifySignature() takes it in Base64.
    const auto outcome = verifySignature(trusted, package, base64Of(file));
    // An empty outcome means accepted; otherwise it holds the reason for the refusal. The updater
    // is measured against the tool's verdict of this run and not against the table.
    EXPECT_EQ(outcome == std::nullopt, toolAccepts) << c.what << ": " << outcome.value_or("accepted");
  }
}

}  // namespace
}  // namespace kelo::updater
