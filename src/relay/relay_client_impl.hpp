// Inside of RelayClient: one libcurl multi handle driven by one thread.
// Callers hand finished requests over through a locked queue; the thread adds
// them to the multi handle, runs every transfer and calls each `done` itself.
#pragma once

#include <curl/curl.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "relay/catalog_headers.hpp"
#include "relay/relay.hpp"

namespace kelo::relay {

// Settings every transfer of one client shares.
struct TransferSettings {
  // Empty: the system's certificate store. Otherwise the only trusted
  // certificates (tests against a loopback TLS server).
  std::string caBundlePath;
};

struct OutgoingRequest {
  std::string url;
  std::vector<HeaderField> headers;  // already checked, in sending order
  std::string body;
  RelayDone done;
};

class CurlTransfer;

struct RelayClient::Impl {
  explicit Impl(TransferSettings settings);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Thread-safe. After shutdown began, `done` receives the failure at once.
  void submit(OutgoingRequest request);

 private:
  void run();
  void startQueued(std::deque<OutgoingRequest>& queued);
  void finishDoneTransfers();
  void abandonActiveTransfers();

  const TransferSettings settings_;
  CURLM* multi_ = nullptr;
  std::mutex queueMutex_;
  std::deque<OutgoingRequest> queue_;  // guarded by queueMutex_
  bool stopping_ = false;              // guarded by queueMutex_
  // Only the client's thread touches the active transfers.
  std::unordered_map<CURL*, std::unique_ptr<CurlTransfer>> active_;
  std::thread thread_;
};

}  // namespace kelo::relay
