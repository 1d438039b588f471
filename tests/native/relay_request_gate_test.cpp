// Every request the relay refuses must be refused before anything is sent;
// every request it accepts must reach the server unchanged.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "relay/relay_messages.hpp"
#include "relay_test_fixture.hpp"

namespace kelo::relay {
namespace {

using namespace testsupport;
using namespace std::string_view_literals;

// Sends one request per table row through relay() and checks that it is either refused with the
// expected message and no request at the server, or sent with body and target as expected. The
// rows show two stages. Window, sizes and the JSON text are judged first and give INVALID; after
// that a search is judged by its query (LENGTH) and a browse by its browseId (ARTIST), each
// ignoring the other's field. The small builders make bodies of an exact size or depth and
// requests that differ in one header value.
std::string repeat(std::string_view unit, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// A valid search body of exactly `bytes` bytes.
std::string searchBodyOfSize(size_t bytes) {
  // The frame with an empty pad is 24 bytes, so 16384 gives 16360 x's. bytes must be at least 24:
  // below that the unsigned subtraction wraps round to a huge length.
  const std::string frame = R"({"query":"abc","pad":""})";
  return R"({"query":"abc","pad":")" + std::string(bytes - frame.size(), 'x') + R"("})";
}

// A search body whose "deep" member nests arrays so that the whole text has
// `levels` levels, the outer object included.
std::string searchBodyNested(size_t levels) {
  // The object counts as one level, so 129 levels means 128 brackets each way. levels must be at
  // least 1, or the subtraction wraps.
  return R"({"query":"abc","deep":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

// 2 + 4 * 5 + 2 = 24. The repeated unit holds a lower-case and an upper-case letter, a digit, an
// underscore and a hyphen, so a row that passes covers each of these kinds.
const std::string UC22 = "UC" + repeat("aB3_-", 4) + "xy";  // 24 bytes

// One row of the table. name becomes part of the test's name, so GoogleTest needs it to be unique
// and free of spaces and punctuation.
struct GateCase {
  const char* name;
  // Bodies with a raw NUL are built from literals with the sv suffix, whose length includes the
  // NUL. From a plain literal std::string would stop there, and the row would test a shorter body
  // with no NUL in it.
  CatalogRequest request;
  // std::nullopt: passes and is sent; otherwise the refusal.
  std::optional<std::string> refusal;
  // Rows may leave this out, as the default is the window whose requests pass; "settings" is
  // refused even with an otherwise valid request.
  std::string window = "main";
};

// Test names already describe the case; print only that.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// Takes the request by value and returns the changed copy, as do the two helpers below, so the
// calls can be nested. The row with values of 8, 64 and 512 bytes sets all three headers that way.
CatalogRequest withClientName(CatalogRequest request, std::string value) {
  request.clientName = std::move(value);
  return request;
}
CatalogRequest withClientVersion(CatalogRequest request, std::string value) {
  request.clientVersion = std::move(value);
  return request;
}
CatalogRequest withUserAgent(CatalogRequest request, std::string value) {
  request.userAgent = std::move(value);
  return request;
}

const std::string INVALID = messages::INVALID_REQUEST;
// Given for a browse id that is missing, a number or of the wrong form, and not only for artists:
// album playlists share the check. "VLOLAK5uy_" plus 32 characters and "VLPL" plus 38 are both 42
// long, so the prefix alone decides between those rows.
const std::string ARTIST = messages::INVALID_ARTIST_PROFILE;
// Covers a query that is too long, blank, missing or a number, and a body that is an array. The
// length counts characters after trimming, Unicode white space included: 160 two-byte letters are
// 320 bytes and pass, and 160 letters with five white-space characters around them pass as well.
const std::string LENGTH = messages::QUERY_LENGTH;

class RelayRequestGateTest : public RelayLoopbackTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RelayRequestGateTest, RefusesBeforeSendingOrSendsUnchanged) {
  const GateCase& gate = GetParam();
  // The empty prefix leaves the server on its default reply, the echo, so the checks below can
  // follow the body both ways.
  const RelayResult result = relay(gate.request, "", gate.window);
  const auto received = server.requests();
  // Returning from this branch keeps refused rows away from received[0], which does not exist for
  // them.
  if (gate.refusal) {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, *gate.refusal);
    EXPECT_TRUE(received.empty()) << "a refused request reached the server";
    return;
  }
  EXPECT_TRUE(result.ok) << result.text;
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].body, gate.request.body);
  EXPECT_EQ(result.text, gate.request.body);  // the server echoes the body
  // The browse flag alone picks the path; the query string is the same for both kinds.
  EXPECT_EQ(received[0].target, gate.request.browse ? "/youtubei/v1/browse?prettyPrint=false&alt=json"
                                                    : "/youtubei/v1/search?prettyPrint=false&alt=json");
}

// Limits come in pairs, the last size that passes next to the first that is refused: 16384 and
// 16385 body bytes, 128 and 129 levels, 160 and 161 query characters. When a limit changes, both
// rows must move together. Browse rows with an oversized or malformed body expect INVALID instead
// of ARTIST, which fixes the order of the checks: size and JSON come before the id. Repeated names
// are refused within one object, while "hl" in sibling objects passes. An escaped NUL passes
// because the body's text then holds no NUL byte.
INSTANTIATE_TEST_SUITE_P(
    Gate, RelayRequestGateTest,
    ::testing::Values(
        GateCase{"Body16384BytesPasses", searchRequest(searchBodyOfSize(16384)), std::nullopt},
        GateCase{"Body16385BytesRefused", searchRequest(searchBodyOfSize(16385)), INVALID},
        GateCase{"HeaderValuesAtTheirLimitsPass",
                 withUserAgent(withClientVersion(withClientName(searchRequest(searchBody("abc")),
                                                                std::string(8, 'n')),
                                                 std::string(64, 'v')),
                               std::string(512, 'u')),
                 std::nullopt},
        GateCase{"ClientName9BytesRefused", withClientName(searchRequest(searchBody("abc")), "123456789"),
                 INVALID},
        GateCase{"ClientVersion65BytesRefused",
                 withClientVersion(searchRequest(searchBody("abc")), std::string(65, 'v')), INVALID},
        GateCase{"UserAgent513BytesRefused", withUserAgent(searchRequest(searchBody("abc")), std::string(513, 'u')),
                 INVALID},
        GateCase{"OtherWindowRefused", searchRequest(searchBody("abc")), INVALID, "settings"},
        GateCase{"OversizedBrowseRefusedAsInvalidRequest", browseRequest(searchBodyOfSize(16385)), INVALID},
        GateCase{"BodyNotJsonRefused", searchRequest("query=abc"), INVALID},
        GateCase{"EmptyBodyRefused", searchRequest(""), INVALID},
        GateCase{"JsonFollowedByTextRefused", searchRequest(searchBody("abc") + " trailing"), INVALID},
        GateCase{"TwoJsonValuesRefused", searchRequest(searchBody("abc") + searchBody("abc")), INVALID},
        GateCase{"JsonWithSurroundingWhiteSpacePasses", searchRequest(" \r\n\t" + searchBody("abc") + "\n "),
                 std::nullopt},
        GateCase{"ByteOrderMarkRefused", searchRequest("\xEF\xBB\xBF" + searchBody("abc")), INVALID},
        // A raw NUL byte is refused wherever it stands (nlohmann alone would
        // stop reading at it and let the rest through unseen).
        GateCase{"NulAtStartRefused", searchRequest(std::string("\0"sv) + searchBody("abc")), INVALID},
        GateCase{"NulInTheMiddleRefused", searchRequest(std::string("{\"query\":\0\"abc\"}"sv)), INVALID},
        GateCase{"NulAfterCompleteJsonRefused", searchRequest(searchBody("abc") + std::string("\0"sv)), INVALID},
        GateCase{"NulAndTextAfterCompleteJsonRefused",
                 searchRequest(searchBody("abc") + std::string("\0{\"query\":\"x\"}"sv)), INVALID},
        GateCase{"NulAfterTrailingWhiteSpaceRefused", searchRequest(searchBody("abc") + std::string(" \n\0junk"sv)),
                 INVALID},
        GateCase{"NulInsideStringRefused", searchRequest(std::string("{\"query\":\"ab\0c\"}"sv)), INVALID},
        GateCase{"NulAfterBrowseBodyRefusedAsInvalidRequest",
                 browseRequest(browseBody(UC22) + std::string("\0"sv)), INVALID},
        GateCase{"EscapedNulInsideStringPasses", searchRequest(R"({"query":"ab\u0000c"})"), std::nullopt},
        // A name given twice in one object is refused: the checks would read
        // one value and YouTube Music might read the other.
        GateCase{"BrowseIdGivenTwiceRefusedAsInvalidRequest",
                 browseRequest(R"({"browseId":"not an id","browseId":")" + UC22 + R"("})"), INVALID},
        GateCase{"QueryGivenTwiceRefused", searchRequest(R"({"query":"abc","query":""})"), INVALID},
        GateCase{"NameTwiceInNestedObjectRefused",
                 searchRequest(R"({"query":"abc","context":{"client":{"hl":"de","hl":"en"}}})"), INVALID},
        GateCase{"SameNameInSiblingObjectsPasses",
                 searchRequest(R"({"query":"abc","a":{"hl":"de"},"b":{"hl":"de"},"c":[{"hl":1},{"hl":2}]})"),
                 std::nullopt},
        GateCase{"CommentRefused", searchRequest(R"({"query":"abc"/* note */})"), INVALID},
        GateCase{"InvalidUtf8InsideStringRefused", searchRequest("{\"query\":\"ab\xFF\"}"), INVALID},
        GateCase{"Nesting128LevelsPasses", searchRequest(searchBodyNested(128)), std::nullopt},
        GateCase{"Nesting129LevelsRefused", searchRequest(searchBodyNested(129)), INVALID},
        GateCase{"NestedObjects129LevelsRefused",
                 searchRequest(R"({"query":"abc","d":)" + repeat(R"({"a":)", 128) + "1" + repeat("}", 128) + "}"),
                 INVALID},
        GateCase{"Query160LettersPasses", searchRequest(searchBody(std::string(160, 'a'))), std::nullopt},
        GateCase{"Query161LettersRefused", searchRequest(searchBody(std::string(161, 'a'))), LENGTH},
        GateCase{"Query160LettersWithSurroundingSpacesPasses",
                 searchRequest(searchBody("   " + std::string(160, 'a') + " \u3000")), std::nullopt},
        GateCase{"Query160NonAsciiLettersPasses", searchRequest(searchBody(repeat("\xC3\xBC", 160))),
                 std::nullopt},
        GateCase{"Query161NonAsciiLettersRefused", searchRequest(searchBody(repeat("\xC3\xBC", 161))), LENGTH},
        GateCase{"QueryOnlySpacesRefused", searchRequest(searchBody("   ")), LENGTH},
        GateCase{"QueryOnlyUnicodeWhiteSpaceRefused", searchRequest(searchBody("\u3000\u00A0\u2003")), LENGTH},
        GateCase{"QueryEmptyRefused", searchRequest(searchBody("")), LENGTH},
        GateCase{"QueryMissingRefused", searchRequest(R"({"context":{}})"), LENGTH},
        GateCase{"QueryNumericRefused", searchRequest(searchBody(42)), LENGTH},
        GateCase{"ArrayBodyRefused", searchRequest(R"(["abc"])"), LENGTH},
        GateCase{"SearchIgnoresBrowseId",
                 searchRequest(R"({"query":"abc","browseId":"not an id"})"), std::nullopt},
        GateCase{"BrowseId24BytesPasses", browseRequest(browseBody(UC22)), std::nullopt},
        GateCase{"BrowseId23BytesRefused", browseRequest(browseBody(UC22.substr(0, 23))), ARTIST},
        GateCase{"BrowseId64BytesPasses", browseRequest(browseBody("UC" + std::string(62, 'z'))), std::nullopt},
        GateCase{"BrowseId65BytesRefused", browseRequest(browseBody("UC" + std::string(63, 'z'))), ARTIST},
        GateCase{"AlbumPlaylistPasses", browseRequest(browseBody("VLOLAK5uy_" + std::string(32, 'k'))),
                 std::nullopt},
        GateCase{"OtherPlaylistPrefixRefused", browseRequest(browseBody("VLPL" + std::string(38, 'k'))), ARTIST},
        GateCase{"BrowseIdWithDotRefused", browseRequest(browseBody(UC22.substr(0, 23) + ".")), ARTIST},
        GateCase{"BrowseIdWithSpaceRefused", browseRequest(browseBody("UC " + std::string(22, 'a'))), ARTIST},
        GateCase{"BrowseIdLowerCasePrefixRefused", browseRequest(browseBody("uc" + std::string(22, 'a'))),
                 ARTIST},
        GateCase{"BrowseIdNumericRefused", browseRequest(browseBody(123456789012345678.0)), ARTIST},
        GateCase{"BrowseIdMissingRefused", browseRequest(R"({"query":"abc"})"), ARTIST},
        GateCase{"BrowseIgnoresQuery",
                 browseRequest(R"({"browseId":")" + UC22 + R"(","query":""})"), std::nullopt},
        GateCase{"BrowseBodyNotJsonRefusedAsInvalidRequest", browseRequest("{\"browseId\":"), INVALID}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelo::relay
