// Relay cost against a loopback server, each figure as a ratio against a
// baseline measured in the same run:
//  1. a relayed round trip against a plain libcurl request to the same server;
//  2. three concurrent relayed calls to a slow endpoint against one call.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "config/endpoints.hpp"
#include "loopback_http_server.hpp"
#include "relay/relay.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using kelo::relay::CatalogRequest;
using kelo::relay::RelayClient;
using kelo::testing::LoopbackHttpServer;
using kelo::testing::LoopbackReply;

// Both totals are divided by this same count, so the ratio compares per-call averages.
constexpr int ROUND_TRIPS = 400;
// Untimed calls made first on either side, so that first-call costs such as opening a connection
// stay out of the averages.
constexpr int WARM_UP_ROUND_TRIPS = 20;
constexpr int SLOW_ENDPOINT_DELAY_MS = 300;
// Odd, so that median() has a true middle value to pick.
constexpr int SLOW_REPEATS = 3;

const std::string BODY =
    R"({"context":{"client":{"clientName":"WEB_REMIX","clientVersion":"1.20240101.01.00","hl":"de"}},)"
    R"("query":"benchmark","params":"EgWKAQIIAWoKEAkQBRAKEAMQBA%3D%3D"})";

// The client number, version and user agent appear again as header lines in
// directCurlRoundTripsMs(); a change here has to be made there too, or the two sides send
// different requests.
CatalogRequest benchRequest() {
  return CatalogRequest{false, BODY, "67", "1.20240101.01.00", "Mozilla/5.0 (X11; Linux x86_64)"};
}

double elapsedMs(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Claims every byte as handled. Any other return value makes libcurl abort the transfer with a
// write error, and with no callback set it would print the replies to stdout.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The baseline: one reused easy handle sending the same request.
double directCurlRoundTripsMs(const std::string& url, int count) {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  // A name with nothing after its colon removes the header libcurl would otherwise add, here
  // Accept and Expect.
  for (const char* line : {"Content-Type: application/json", "X-YouTube-Client-Name: 67",
                           "X-YouTube-Client-Version: 1.20240101.01.00", "User-Agent: Mozilla/5.0 (X11; Linux x86_64)",
                           "Accept:", "Expect:"}) {
    headers = curl_slist_append(headers, line);
  }
  // curl_slist_append copies the text, so the temporary string may go right after the call.
  headers = curl_slist_append(headers, (std::string("Origin: ") + kelo::endpoints::YOUTUBE_MUSIC_ORIGIN).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, BODY.c_str());
  // curl_easy_setopt is variadic and reads a long here, hence the cast from size_t.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(BODY.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 8000L);
  for (int i = 0; i < WARM_UP_ROUND_TRIPS; ++i) curl_easy_perform(easy);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    // A failed request is only reported; its time still counts in the total.
    if (curl_easy_perform(easy) != CURLE_OK) std::fprintf(stderr, "direct request failed\n");
  }
  // Taken before the clean-up, so that freeing the handle is not measured.
  const double totalMs = elapsedMs(start);
  // libcurl keeps only a pointer to this list, so it is freed after the last transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return totalMs;
}

double relayRoundTripsMs(RelayClient& client, const std::string& origin, int count) {
  for (int i = 0; i < WARM_UP_ROUND_TRIPS; ++i) kelo::relay::relayCatalogRequestSync(client, "main", benchRequest(), origin);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (!kelo::relay::relayCatalogRequestSync(client, "main", benchRequest(), origin).ok) {
      std::fprintf(stderr, "relayed request failed\n");
    }
  }
  return elapsedMs(start);
}

double concurrentRelayCallsMs(RelayClient& client, const std::string& origin, int callCount) {
  // Sized once and never resized: the callbacks hold references to its elements.
  std::vector<std::promise<kelo::relay::RelayResult>> answers(callCount);
  const auto start = Clock::now();
  // Starts every call before waiting for one; waiting inside this loop would run them one after
  // another.
  for (auto& answer : answers) {
    kelo::relay::relayCatalogRequest(client, "main", benchRequest(), origin,
                                     [&answer](kelo::relay::RelayResult result) { answer.set_value(std::move(result)); });
  }
  // The order of waiting does not matter, as the clock is read only once the slowest answer is in.
  for (auto& answer : answers) {
    if (!answer.get_future().get().ok) std::fprintf(stderr, "slow relayed request failed\n");
  }
  return elapsedMs(start);
}

// Sorts its own copy and needs at least one value. For 310, 302 and 305 it takes index 1 of the
// sorted list, 305.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  auto client = RelayClient::create();  // also initialises libcurl
  LoopbackHttpServer server;
  server.route("/slow", LoopbackReply::echoBody().delayedBy(SLOW_ENDPOINT_DELAY_MS));

  const std::string fastOrigin = server.origin("/fast");
  const double relayMs = relayRoundTripsMs(*client, fastOrigin, ROUND_TRIPS);
  // The baseline needs the complete URL, while the relay is handed the origin alone.
  const double directMs = directCurlRoundTripsMs(fastOrigin + "/youtubei/v1/search?prettyPrint=false&alt=json",
                                                 ROUND_TRIPS);
  // Milliseconds in total to microseconds per call: 100 ms over 400 calls is 250 us.
  const double relayUs = relayMs * 1000 / ROUND_TRIPS;
  const double directUs = directMs * 1000 / ROUND_TRIPS;
  std::printf("relay round trip (loopback, %d calls): relay %.1f us/call, direct libcurl %.1f us/call, ratio %.2f\n",
              ROUND_TRIPS, relayUs, directUs, relayUs / directUs);

  const std::string slowOrigin = server.origin("/slow");
  std::vector<double> oneCallMs;
  std::vector<double> threeCallsMs;
  // A fresh client each time, like the first search of a run: nothing is
  // known yet about the server's connections.
  for (int i = 0; i < SLOW_REPEATS; ++i) {
    // The temporary client lives until the end of the full statement, and so through the whole
    // measurement.
    oneCallMs.push_back(concurrentRelayCallsMs(*RelayClient::create(), slowOrigin, 1));
    threeCallsMs.push_back(concurrentRelayCallsMs(*RelayClient::create(), slowOrigin, 3));
  }
  const double oneMs = median(oneCallMs);
  const double threeMs = median(threeCallsMs);
  // With a delay of 300 ms, calls run one after another would take about 900 ms and give a ratio
  // near 3.
  std::printf("slow endpoint (%d ms): one call %.1f ms, three concurrent calls %.1f ms, ratio %.2f (1.00 = fully parallel)\n",
              SLOW_ENDPOINT_DELAY_MS, oneMs, threeMs, threeMs / oneMs);
  return 0;
}
