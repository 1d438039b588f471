// Shared set-up of the relay tests: a real RelayClient aimed at a loopback
// HTTP server started for each test, and builders for request bodies.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "loopback_http_server.hpp"
#include "relay/relay.hpp"

namespace kelo::relay::testsupport {

// Builds bodies and requests that pass the relay's checks unless a test changes them, and gives
// each test its own loopback server and client; the builders take the query or browse id as a JSON
// value, so a number can stand where text belongs.
inline std::string searchBody(const nlohmann::json& query) {
  nlohmann::json body = {{"context", {{"client", {{"clientName", "WEB_REMIX"}, {"clientVersion", "1.20240101"}}}}},
                         {"params", "EgWKAQIIAWoKEAkQBRAKEAMQBA%3D%3D"}};
  body["query"] = query;
  return body.dump();
}

inline std::string browseBody(const nlohmann::json& browseId) {
  nlohmann::json body = {{"context", {{"client", {{"clientName", "WEB_REMIX"}}}}}};
  body["browseId"] = browseId;
  return body.dump();
}

inline CatalogRequest searchRequest(std::string body) {
  return CatalogRequest{false, std::move(body), "67", "1.20240101.01.00",
                        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15"};
}

inline CatalogRequest browseRequest(std::string body) {
  // Starts from the search request, so both kinds carry the same header values.
  CatalogRequest request = searchRequest(std::move(body));
  request.browse = true;
  return request;
}

class RelayLoopbackTest : public ::testing::Test {
 protected:
  RelayResult relay(const CatalogRequest& request, std::string_view pathPrefix = "",
                    std::string_view window = "main") {
    return relayCatalogRequestSync(*client, window, request, server.origin(pathPrefix));
  }

  kelo::testing::LoopbackHttpServer server;
  // Declared after the server and so destroyed before it: the server is still there when the
  // fixture lets go of its client.
  std::shared_ptr<RelayClient> client = RelayClient::create();
};

}  // namespace kelo::relay::testsupport
