// What goes over the wire and how each kind of answer comes back, against a
// real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "config/endpoints.hpp"
#include "relay/relay_messages.hpp"
#include "relay_test_fixture.hpp"

namespace kelo::relay {
namespace {

using namespace testsupport;
using kelo::testing::LoopbackReply;

// Sends catalog requests to a loopback HTTP server and checks both ends of the exchange: what the
// server recorded and the RelayResult the caller got back. A test that needs a special reply
// registers a route first, then passes the same path as prefix of the origin, and reads
// server.requests() once the call has returned. Ordinary calls go through the fixture's blocking
// relay(). The tests of fifty calls and of the client's lifetime use relayCatalogRequest with a
// callback that fills a promise, since they need calls still open while the test goes on.
std::string headerName(const std::string& line) { return line.substr(0, line.find(':')); }

// These two follow from the URL and the body, so they are compared apart from the headers the
// relay sets. A header outside this pair counts as the relay's own, so an unexpected one such as
// Expect fails the exact comparison.
bool isTransportHeader(const std::string& line) {
  const std::string name = headerName(line);
  return name == "Host" || name == "Content-Length";
}

TEST_F(RelayLoopbackTest, SendsOnlyTheFiveHeadersInOrderAndTheBodyByteForByte) {
  // Over 1 KiB, where libcurl would otherwise ask for "100-continue"; with
  // escapes, non-ASCII text and odd spacing that a re-serialisation would change.
  const std::string body = "{ \"query\" : \"Beyonc\\u00e9 \xC3\xBC\xF0\x9F\x8E\xB5\",\n \"pad\": \"" +
                           std::string(2000, 'p') + "\" , \"n\": 1.50 }";
  const CatalogRequest request{false, body, "67", "1.20240101.01.00", "Mozilla/5.0 (X11) Test/1"};

  const RelayResult result = relay(request);

  ASSERT_TRUE(result.ok) << result.text;
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, body);

  std::vector<std::string> ownHeaders;
  std::vector<std::string> transportHeaders;
  for (const std::string& line : received[0].headerLines) {
    (isTransportHeader(line) ? transportHeaders : ownHeaders).push_back(line);
  }
  // Comparing whole vectors fixes order and count as well as text, so a sixth header or a repeated
  // one fails too.
  EXPECT_EQ(ownHeaders, (std::vector<std::string>{
                            "Content-Type: application/json",
                            std::string("Origin: ") + endpoints::YOUTUBE_MUSIC_ORIGIN,
                            "X-YouTube-Client-Name: 67",
                            "X-YouTube-Client-Version: 1.20240101.01.00",
                            "User-Agent: Mozilla/5.0 (X11) Test/1",
                        }));
  EXPECT_EQ(transportHeaders, (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.port()),
                                                        "Content-Length: " + std::to_string(body.size())}));
}

// libcurl reads a header line "Name:" with no value as an order to leave that header out; sending
// it empty takes the form "Name;". An empty client version must still show up at the server.
TEST_F(RelayLoopbackTest, EmptyHeaderValueIsSentNotDropped) {
  CatalogRequest request = searchRequest(searchBody("abc"));
  request.clientVersion = "";

  ASSERT_TRUE(relay(request).ok);

  const auto lines = server.requests().at(0).headerLines;
  const auto found = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return headerName(l) == "X-YouTube-Client-Version"; });
  ASSERT_NE(found, lines.end());
  EXPECT_EQ(*found, "X-YouTube-Client-Version:");
}

// One status and the result it must give: text is the reply's own body when ok is true and a fixed
// message when it is false.
struct StatusCase {
  const char* name;
  int status;
  bool ok;
  std::string text;
};

// Test names already describe the case; print only that.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class RelayStatusTest : public RelayLoopbackTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(RelayStatusTest, MapsTheAnswerStatus) {
  // The Location header would lead a client that follows redirects to send a second request for
  // 302 and 308, which breaks the count of one below.
  server.route("/status", LoopbackReply::respond(GetParam().status, R"({"answer":"body"})",
                                                 {"Location: /followed"}));

  const RelayResult result = relay(searchRequest(searchBody("abc")), "/status");

  EXPECT_EQ(result.ok, GetParam().ok);
  EXPECT_EQ(result.text, GetParam().text);
  EXPECT_EQ(server.requests().size(), 1u) << "no retry and no redirect followed";
}

// 400 and 599 are the two ends of the refused range, and 600 lies just past it. The rows outside
// that range come back as ok with the body the server sent.
INSTANTIATE_TEST_SUITE_P(
    Statuses, RelayStatusTest,
    ::testing::Values(StatusCase{"NotFound", 404, false, messages::NOT_ANSWERED},
                      StatusCase{"ServerError", 500, false, messages::NOT_ANSWERED},
                      StatusCase{"Lowest4xx", 400, false, messages::NOT_ANSWERED},
                      StatusCase{"Highest5xx", 599, false, messages::NOT_ANSWERED},
                      StatusCase{"RedirectReturnedUnfollowed", 302, true, R"({"answer":"body"})"},
                      StatusCase{"PermanentRedirectReturnedUnfollowed", 308, true, R"({"answer":"body"})"},
                      StatusCase{"Above599PassesOn", 600, true, R"({"answer":"body"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayLoopbackTest, InvalidUtf8InTheAnswerBecomesReplacementCharacters) {
  server.route("/bytes", LoopbackReply::respond(200, "{\"t\":\"ok \xFF \xE2\x82 \xF0\x9F\x8E\xB5\"}"));

  const RelayResult result = relay(searchRequest(searchBody("abc")), "/bytes");

  ASSERT_TRUE(result.ok);
  // 0xFF cannot start a UTF-8 sequence and turns into one U+FFFD (EF BF BD). E2 82 is a three-byte
  // sequence without its last byte; the pair becomes one U+FFFD, not two, and the space after it
  // survives.
  EXPECT_EQ(result.text, "{\"t\":\"ok \xEF\xBF\xBD \xEF\xBF\xBD \xF0\x9F\x8E\xB5\"}");
}

// How far the answer got decides the message: a head followed by a broken body gives
// INVALID_ANSWER, a failure before the head gives NOT_ANSWERED.
TEST_F(RelayLoopbackTest, AnswerCutOffAfterTheHeadIsAnInvalidAnswer) {
  server.route("/cut", LoopbackReply::headThenClose());

  EXPECT_EQ(relay(searchRequest(searchBody("abc")), "/cut").text, messages::INVALID_ANSWER);
}

TEST_F(RelayLoopbackTest, NoServerListeningIsNotAnswered) {
  // Starting a server and stopping it again yields a port that nothing listens on. The fixture's
  // own server stays up on another port and plays no part.
  kelo::testing::LoopbackHttpServer closed;
  const std::string origin = closed.origin();
  closed.stop();

  const RelayResult result = relayCatalogRequestSync(*client, "main", searchRequest(searchBody("abc")), origin);

  EXPECT_EQ(result.text, messages::NOT_ANSWERED);
}

TEST_F(RelayLoopbackTest, StoresNoCookies) {
  // Path=/ puts the cookie in scope for the second call, so a client with a cookie store would
  // send it back there.
  server.route("/cookie", LoopbackReply::respond(200, "{}", {"Set-Cookie: session=secret; Path=/"}));

  ASSERT_TRUE(relay(searchRequest(searchBody("abc")), "/cookie").ok);
  ASSERT_TRUE(relay(searchRequest(searchBody("abc")), "/cookie").ok);

  for (const auto& request : server.requests()) {
    for (const std::string& line : request.headerLines) EXPECT_NE(headerName(line), "Cookie") << line;
  }
}

// The values stay within the relay's length limits, so a length check cannot be what refuses them:
// "6\r\nX: 1" is 7 bytes, and a client name may have 8.
struct InjectionCase {
  const char* name;
  std::string clientName;
  std::string clientVersion;
  std::string userAgent;
};

// Test names already describe the case; print only that.
void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.name; }

class RelayHeaderInjectionTest : public RelayLoopbackTest, public ::testing::WithParamInterface<InjectionCase> {};

// A line feed in a value would end the header line and let the rest go out as a header of its own.
// The message is NOT_ANSWERED, unlike the INVALID_REQUEST given for values that are too long.
TEST_P(RelayHeaderInjectionTest, InvalidHeaderValueIsNotAnsweredAndNothingIsSent) {
  CatalogRequest request = searchRequest(searchBody("abc"));
  request.clientName = GetParam().clientName;
  request.clientVersion = GetParam().clientVersion;
  request.userAgent = GetParam().userAgent;

  const RelayResult result = relay(request);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.text, messages::NOT_ANSWERED);
  EXPECT_TRUE(server.requests().empty());
}

// The explicit length 4 keeps the NUL and the x; built from the bare literal, the string would end
// at "UA". 0x7F lies apart from the other control bytes, so a check for values below 0x20 alone
// would miss it.
INSTANTIATE_TEST_SUITE_P(
    ControlBytes, RelayHeaderInjectionTest,
    ::testing::Values(InjectionCase{"LineBreakInClientName", "6\r\nX: 1", "1.0", "UA"},
                      InjectionCase{"BareLineFeedInClientName", "67\n", "1.0", "UA"},
                      InjectionCase{"LineFeedInClientVersion", "67", "1.0\nCookie: a=b", "UA"},
                      InjectionCase{"NulInUserAgent", "67", "1.0", std::string("UA\0x", 4)},
                      InjectionCase{"DeleteInUserAgent", "67", "1.0", "UA\x7F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayLoopbackTest, FiftyConcurrentCallsEachGetTheirOwnAnswer) {
  constexpr int CALL_COUNT = 50;
  // The delay keeps the calls open side by side, and the echo makes each answer name its caller,
  // so swapped answers show up as a text mismatch.
  server.route("/slow", LoopbackReply::echoBody().delayedBy(100));
  // Sized once and not resized, because the callbacks hold references to its elements. The last
  // loop waits for each answer before the vector is destroyed.
  std::vector<std::promise<RelayResult>> answers(CALL_COUNT);
  std::vector<std::string> bodies;
  for (int i = 0; i < CALL_COUNT; ++i) {
    bodies.push_back(searchBody("caller " + std::to_string(i)));
    // Binds the element itself and not i, which may have moved on by the time the callback runs.
    relayCatalogRequest(*client, "main", searchRequest(bodies.back()), server.origin("/slow"),
                        [&answer = answers[i]](RelayResult result) { answer.set_value(std::move(result)); });
  }

  for (int i = 0; i < CALL_COUNT; ++i) {
    const RelayResult result = answers[i].get_future().get();
    EXPECT_TRUE(result.ok) << result.text;
    EXPECT_EQ(result.text, bodies[i]);
  }
  EXPECT_EQ(server.requests().size(), static_cast<size_t>(CALL_COUNT));
}

// All four share one wait: three runs reach the 8-second limit, one answers
// just inside it.
TEST_F(RelayLoopbackTest, EightSecondTotalLimitSeparatesNoHeadFromUnfinishedBody) {
  using Clock = std::chrono::steady_clock;
  // Of the three runs that reach the limit, only /silent never gets a head, and that makes it
  // NOT_ANSWERED instead of INVALID_ANSWER.
  server.route("/stall", LoopbackReply::headThenStall());
  server.route("/silent", LoopbackReply::noHead());
  server.route("/trickle", LoopbackReply::headThenTrickle());
  server.route("/late", LoopbackReply::echoBody().delayedBy(6000));
  const auto timed = [&](std::string_view prefix) {
    const auto start = Clock::now();
    RelayResult result = relay(searchRequest(searchBody("abc")), prefix);
    return std::make_pair(result, std::chrono::duration<double>(Clock::now() - start).count());
  };

  // launch::async forces a thread per call. Under the default policy the calls could be deferred
  // until get() and run one after another, about 8 + 8 + 8 + 6 = 30 seconds instead of roughly 8.
  auto stalled = std::async(std::launch::async, timed, "/stall");
  auto silent = std::async(std::launch::async, timed, "/silent");
  auto trickling = std::async(std::launch::async, timed, "/trickle");
  auto late = std::async(std::launch::async, timed, "/late");

  const auto [stalledResult, stalledSeconds] = stalled.get();
  const auto [silentResult, silentSeconds] = silent.get();
  const auto [tricklingResult, tricklingSeconds] = trickling.get();
  EXPECT_EQ(stalledResult.text, messages::INVALID_ANSWER);
  EXPECT_EQ(silentResult.text, messages::NOT_ANSWERED);
  // A body that keeps arriving too slowly still ends at the limit: it covers
  // the whole exchange, not only idle time.
  EXPECT_EQ(tricklingResult.text, messages::INVALID_ANSWER);
  // The lower bound shows that the call waited out the limit and did not fail early; the upper one
  // shows that the limit ended it, with room for a slow machine.
  for (const double seconds : {stalledSeconds, silentSeconds, tricklingSeconds}) {
    EXPECT_GE(seconds, 7.9);
    EXPECT_LT(seconds, 15.0);
  }
  EXPECT_TRUE(late.get().first.ok);
}

// Works without the fixture, whose client lives until the test is over; here the inner block
// decides when it goes.
TEST(RelayClientLifetimeTest, DestroyingTheClientEndsCallsInFlight) {
  kelo::testing::LoopbackHttpServer server;
  server.route("/silent", LoopbackReply::noHead());
  // Declared before the block, since the callback writes to it while the client is being
  // destroyed.
  std::promise<RelayResult> answer;
  {
    std::shared_ptr<RelayClient> client = RelayClient::create();
    relayCatalogRequest(*client, "main", searchRequest(searchBody("abc")), server.origin("/silent"),
                        [&answer](RelayResult result) { answer.set_value(std::move(result)); });
    // Let the request reach the server before the client goes away.
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto future = answer.get_future();
  // A wait of zero only looks at the state: ready means the callback has already run. ASSERT keeps
  // get() below from blocking forever when it has not.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready)
      << "done must have been called before the client's destructor returned";
  EXPECT_EQ(future.get().text, messages::NOT_ANSWERED);
}

}  // namespace
}  // namespace kelo::relay
