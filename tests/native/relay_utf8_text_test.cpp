/*
 * Checks lossy UTF-8 decoding, trimming of Unicode white space and counting of code points. The
 * first two run as parameterised suites: each table row carries a name, an input and the expected
 * output, and one test body compares them. The row's name becomes part of the test's name, so
 * within a suite it must be unique and made of letters, digits and underscores.
 */
#include <gtest/gtest.h>

#include <string>

#include "relay/utf8_text.hpp"

namespace kelo::relay {
namespace {

// U+FFFD as its three UTF-8 bytes. Being a std::string, it can be joined to literals with + in the
// table, which two bare literals could not.
const std::string FFFD = "\xEF\xBF\xBD";

// The strings are built from plain literals, so a NUL byte inside one would cut it short; such a
// case needs a constructor with an explicit length.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

// Test names already describe the case; print only that.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8LossyTest : public ::testing::TestWithParam<DecodeCase> {};

// A hex escape swallows all hex digits that follow it, so a letter from a to f right after one
// must be escaped too, as \x62 is for b in the last row.
TEST_P(DecodeUtf8LossyTest, ReplacesEachMaximalSubpartWithOneReplacementCharacter) {
  // E2 82 is a valid start of a three-byte sequence, so before z the two bytes form one subpart
  // and give one U+FFFD. In E0 80 AF the 80 may not follow E0, so no two bytes belong together and
  // three U+FFFD come out.
  EXPECT_EQ(decodeUtf8Lossy(GetParam().bytes), GetParam().expected);
}

// Expected outputs follow the Unicode standard's recommended practice (one
// U+FFFD per maximal subpart of an ill-formed sequence), as in its table 3-8.
INSTANTIATE_TEST_SUITE_P(
    MaximalSubpart, DecodeUtf8LossyTest,
    ::testing::Values(
        DecodeCase{"WellFormedMixedWidthsUnchanged", "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB5z",
                   "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB5z"},
        DecodeCase{"LoneContinuationByte", "a\x80z", "a" + FFFD + "z"},
        DecodeCase{"TwoContinuationBytesAreTwoSubparts", "\x80\xBF", FFFD + FFFD},
        DecodeCase{"InvalidLeadBytes", "\xC0\xC1\xF5\xFF", FFFD + FFFD + FFFD + FFFD},
        DecodeCase{"OverlongTwoByteSlash", "\xC0\xAF", FFFD + FFFD},
        DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", FFFD + FFFD + FFFD},
        DecodeCase{"OverlongFourByte", "\xF0\x80\x80\xAF", FFFD + FFFD + FFFD + FFFD},
        DecodeCase{"SurrogateHigh", "\xED\xA0\x80", FFFD + FFFD + FFFD},
        DecodeCase{"SurrogateLow", "\xED\xBF\xBF", FFFD + FFFD + FFFD},
        DecodeCase{"LastBeforeSurrogatesKept", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        DecodeCase{"AboveU10FFFF", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
        DecodeCase{"U10FFFFKept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        DecodeCase{"TruncatedThreeByteIsOneSubpart", "\xE2\x82z", FFFD + "z"},
        DecodeCase{"TruncatedFourByteIsOneSubpart", "\xF0\x9F\x8E", FFFD},
        DecodeCase{"TruncatedAtEndAfterText", "ok\xC3", "ok" + FFFD},
        DecodeCase{"NewLeadInsideSequenceStartsOver", "\xE2\x82\xC3\xBC", FFFD + "\xC3\xBC"},
        DecodeCase{"UnicodeTable3_8", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   "a" + FFFD + FFFD + FFFD + "b" + FFFD + "c" + FFFD + FFFD + "d"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
  const char* name;
  std::string text;
  std::string expected;
};

// Test names already describe the case; print only that.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimUnicodeWhiteSpaceTest : public ::testing::TestWithParam<TrimCase> {};

// White space between other characters must survive: " \t\n\v\f\r a b \r\n" becomes "a b", with
// the inner space kept.
TEST_P(TrimUnicodeWhiteSpaceTest, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(std::string(trimUnicodeWhiteSpace(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    WhiteSpaceProperty, TrimUnicodeWhiteSpaceTest,
    ::testing::Values(
        TrimCase{"AsciiSpacesAndControls", " \t\n\v\f\r a b \r\n", "a b"},
        // NEL, NBSP, ogham mark, en quad, hair space, line and paragraph
        // separators, narrow NBSP, medium math space, ideographic space.
        TrimCase{"EveryNonAsciiWhiteSpace",
                 "\xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9"
                 "x"
                 "\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80",
                 "x"},
        // Zero width space, word joiner and BOM lack the White_Space property.
        TrimCase{"ZeroWidthCharactersAreNotWhiteSpace", "\xE2\x80\x8B" "x" "\xEF\xBB\xBF",
                 "\xE2\x80\x8B" "x" "\xEF\xBB\xBF"},
        TrimCase{"OnlyWhiteSpaceBecomesEmpty", "\xE3\x80\x80 \xC2\xA0", ""},
        TrimCase{"NonAsciiLettersAtEndsKept", "\xC3\xBC" " " "\xC3\xBC", "\xC3\xBC \xC3\xBC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CountCodePointsTest, CountsCharactersNotBytes) {
  EXPECT_EQ(countCodePoints(""), 0u);
  EXPECT_EQ(countCodePoints("abc"), 3u);
  // Sequences of two, three and four bytes: nine bytes that must count as 3.
  EXPECT_EQ(countCodePoints("\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB5"), 3u);
}

}  // namespace
}  // namespace kelo::relay
