// The relay over TLS against a loopback HTTP/2 server (nghttpd with a
// certificate made for the test): certificates are checked, and concurrent
// calls share one multiplexed connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.hpp"
#include "config/endpoints.hpp"
#include "relay/relay_client_for_tests.hpp"
#include "relay/relay_messages.hpp"
#include "relay_test_fixture.hpp"

namespace kelo::relay {
namespace {

using namespace testsupport;
using kelo::testing::ChildProcess;
using kelo::testing::findProgram;

// Starts nghttpd with a fresh self-signed certificate on a free loopback port, sends requests over
// TLS, and reads from the server's log which headers, streams and connections it saw. SetUp must
// pick the port, start the process and poll until it accepts connections before a test may call
// the relay. A test that needs the log first collects its answers, then stops the server, then
// parses the text. Without openssl or nghttpd on the machine the tests are skipped.
uint16_t freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, which makes the kernel choose a free port at bind; getsockname then tells
  // which one it is.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A bare TCP connect with no TLS handshake: true means that the port is listening, not that a
// request would be answered.
bool acceptsConnections(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Gives an empty string when the file cannot be opened, so failure messages can use it without a
// check.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RelayTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string openssl = findProgram("openssl");
    const std::string nghttpd = findProgram("nghttpd");
    if (openssl.empty() || nghttpd.empty()) {
      GTEST_SKIP() << "needs openssl and nghttpd (Debian packages openssl, nghttp2-server)";
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kelo-relay-tls-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(kelo::testing::runToCompletion(
        {openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         (dir_ / "key.pem").string(), "-out", certificatePath(), "-days", "1", "-subj", "/CN=localhost", "-addext",
         "subjectAltName=IP:127.0.0.1,DNS:localhost"},
        (dir_ / "openssl.log").string()))
        << readFile(dir_ / "openssl.log");
    std::filesystem::create_directory(dir_ / "htdocs");

    port_ = freeLoopbackPort();
    // --echo-upload returns the posted body, which the tests compare with what they sent;
    // --verbose writes the received headers to the log that they parse.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{nghttpd, "--address=127.0.0.1", "--echo-upload", "--verbose",
                                 "--htdocs=" + (dir_ / "htdocs").string(), std::to_string(port_),
                                 (dir_ / "key.pem").string(), certificatePath()},
        serverLogPath().string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!acceptsConnections(port_)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << readFile(serverLogPath());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void TearDown() override {
    // The server goes first, as it serves from and logs to the directory removed next. TearDown
    // also runs after SetUp has skipped or failed early, so server_ can be null and dir_ empty
    // here.
    server_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string certificatePath() const { return (dir_ / "cert.pem").string(); }
  std::filesystem::path serverLogPath() const { return dir_ / "nghttpd.log"; }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

  // The server's log is complete only once it has stopped.
  std::string stopServerAndReadLog() {
    server_.reset();
    return readFile(serverLogPath());
  }

  std::filesystem::path dir_;
  uint16_t port_ = 0;
  std::unique_ptr<ChildProcess> server_;
};

TEST_F(RelayTlsTest, CertificateFromAnUntrustedIssuerIsNotAnswered) {
  const std::string body = searchBody("abc");

  // Each temporary client lives until the end of its statement, which is long enough because the
  // call is synchronous.
  const RelayResult refused = relayCatalogRequestSync(*RelayClient::create(), "main", searchRequest(body), origin());
  const RelayResult trusted =
      relayCatalogRequestSync(*createRelayClientTrustingOnly(certificatePath()), "main", searchRequest(body), origin());

  EXPECT_EQ(refused.text, messages::NOT_ANSWERED);
  EXPECT_TRUE(trusted.ok) << trusted.text;  // the same server answers once its certificate is trusted
  EXPECT_EQ(trusted.text, body);
}

TEST_F(RelayTlsTest, ConcurrentCallsMultiplexOnOneHttp2Connection) {
  auto client = createRelayClientTrustingOnly(certificatePath());
  constexpr int CALL_COUNT = 3;
  std::vector<std::promise<RelayResult>> answers(CALL_COUNT);
  std::vector<std::string> bodies;
  // The calls start without waiting for one another, so that they overlap and can share a
  // connection.
  for (int i = 0; i < CALL_COUNT; ++i) {
    bodies.push_back(searchBody("search " + std::to_string(i)));
    relayCatalogRequest(*client, "main", searchRequest(bodies.back()), origin(),
                        [&answer = answers[i]](RelayResult result) { answer.set_value(std::move(result)); });
  }
  for (int i = 0; i < CALL_COUNT; ++i) {
    const RelayResult result = answers[i].get_future().get();
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_EQ(result.text, bodies[i]);
  }

  const std::string log = stopServerAndReadLog();
  // Connection ids of nghttpd's log; the readiness probe's bare connection
  // carries no request and does not count.
  std::set<std::string> connectionsWithRequests;
  // Stream ids start again on each connection, so the connection id goes in front: id=2 with
  // stream_id=3 is stored as "2/3". Three calls on three connections would still give three
  // entries here; only the set above would show the difference.
  std::set<std::string> postStreams;
  const std::regex postStream(R"(\[id=(\d+)\].*recv \(stream_id=(\d+)\) :method: POST)");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, postStream)) continue;
    connectionsWithRequests.insert(match[1]);
    postStreams.insert(match[1].str() + "/" + match[2].str());
  }
  EXPECT_EQ(connectionsWithRequests.size(), 1u) << log;
  EXPECT_EQ(postStreams.size(), static_cast<size_t>(CALL_COUNT)) << log;
}

TEST_F(RelayTlsTest, Http2RequestCarriesTheFiveHeadersInOrder) {
  const RelayResult result = relayCatalogRequestSync(*createRelayClientTrustingOnly(certificatePath()), "main",
                                                     searchRequest(searchBody("abc")), origin());
  ASSERT_TRUE(result.ok) << result.text;

  const std::string log = stopServerAndReadLog();
  std::vector<std::string> ownHeaders;
  // Stream 1 is the first one a client opens in HTTP/2, and this test makes a single call. The
  // name must begin with a letter, which leaves out pseudo-headers such as :method.
  const std::regex requestHeader(R"(recv \(stream_id=1\) ([a-z][a-z0-9-]*): (.*)$)");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    // content-length follows from the body and is left out; an unexpected header of another name
    // stays in and fails the comparison.
    if (std::regex_search(line, match, requestHeader) && match[1] != "content-length") {
      ownHeaders.push_back(match[1].str() + ": " + match[2].str());
    }
  }
  // Built only for its fixed header values; the empty body is not looked at.
  const CatalogRequest sent = searchRequest("");
  EXPECT_EQ(ownHeaders, (std::vector<std::string>{
                            "content-type: application/json",
                            std::string("origin: ") + endpoints::YOUTUBE_MUSIC_ORIGIN,
                            "x-youtube-client-name: " + sent.clientName,
                            "x-youtube-client-version: " + sent.clientVersion,
                            "user-agent: " + sent.userAgent,
                        }))
      << log;
}

}  // namespace
}  // namespace kelo::relay
