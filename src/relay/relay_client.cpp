/*
 * Runs relayed requests on one thread that drives a libcurl multi handle. submit() queues a
 * request under the mutex and wakes the thread; run() takes the whole queue, turns its entries
 * into transfers in `active_`, lets libcurl work and finishes those that ended. The mutex guards
 * only the queue and the stop flag, and callbacks run outside it, so a `done` may submit again.
 * Once stopping is set, queued, active and late requests get the "not answered" result.
 */
#include <mutex>
#include <stdexcept>

#include "relay/curl_transfer.hpp"
#include "relay/relay.hpp"
#include "relay/relay_client_impl.hpp"
#include "relay/relay_client_for_tests.hpp"
#include "relay/relay_messages.hpp"

namespace kelo::relay {
namespace {

// Upper bound for one wait of the client's thread; libcurl shortens it to its
// own next deadline and curl_multi_wakeup ends it early.
constexpr int IDLE_POLL_MS = 1000;

RelayResult notAnswered() { return {false, messages::NOT_ANSWERED}; }

void callDone(RelayDone& done, RelayResult result) {
  if (!done) return;
  try {
    done(std::move(result));
  } catch (...) {
    // Same rule as on the client's thread: a callback cannot break the relay.
  }
}

// The result is static because the lambda runs once: after a failed initialisation, later clients
// throw the same error instead of going on without libcurl.
void initialiseCurlOnce() {
  static std::once_flag once;
  static CURLcode initResult = CURLE_OK;
  std::call_once(once, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (initResult != CURLE_OK) {
    throw std::runtime_error(std::string("curl_global_init failed: ") + curl_easy_strerror(initResult));
  }
}

}  // namespace

RelayClient::Impl::Impl(TransferSettings settings) : settings_(std::move(settings)) {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
  curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  try {
    // The thread starts last, when the multi handle run() needs exists. If it cannot start, the
    // destructor of this half-built object does not run, so the multi handle is freed here.
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    curl_multi_cleanup(multi_);
    throw;
  }
}

// The order matters: the flag first, then the wake-up so the thread sees it without waiting out
// its poll, then the join, and only then the cleanup, since the thread uses the multi handle until
// it returns.
RelayClient::Impl::~Impl() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

void RelayClient::Impl::submit(OutgoingRequest request) {
  {
    std::lock_guard lock(queueMutex_);
    if (!stopping_) {
      queue_.push_back(std::move(request));
      // A moved-from std::function has an unspecified state; clearing it makes the test below mean
      // "not queued".
      request.done = nullptr;
    }
  }
  if (request.done) {
    callDone(request.done, notAnswered());
    return;
  }
  curl_multi_wakeup(multi_);
}

void RelayClient::Impl::run() {
  for (;;) {
    std::deque<OutgoingRequest> queued;
    bool stopping = false;
    {
      std::lock_guard lock(queueMutex_);
      queued.swap(queue_);
      stopping = stopping_;
    }
    if (stopping) {
      for (OutgoingRequest& request : queued) callDone(request.done, notAnswered());
      abandonActiveTransfers();
      return;
    }
    startQueued(queued);

    int runningCount = 0;
    curl_multi_perform(multi_, &runningCount);
    finishDoneTransfers();
    // libcurl remembers a wake-up sent before this call and ends the wait at once, so a request
    // queued since the swap is not held up by the poll.
    curl_multi_poll(multi_, nullptr, 0, IDLE_POLL_MS, nullptr);
  }
}

void RelayClient::Impl::startQueued(std::deque<OutgoingRequest>& queued) {
  for (OutgoingRequest& request : queued) {
    std::unique_ptr<CurlTransfer> transfer;
    try {
      transfer = std::make_unique<CurlTransfer>(request, settings_);
    } catch (const std::exception&) {
      callDone(request.done, notAnswered());
      continue;
    }
    CURL* handle = transfer->handle();
    // The slot is made before libcurl knows the handle, so a failed
    // allocation cannot leave libcurl with a transfer nobody owns.
    try {
      active_.emplace(handle, nullptr);
    } catch (const std::exception&) {
      transfer->finish(notAnswered());
      continue;
    }
    if (curl_multi_add_handle(multi_, handle) != CURLM_OK) {
      active_.erase(handle);
      transfer->finish(notAnswered());
      continue;
    }
    active_[handle] = std::move(transfer);
  }
}

void RelayClient::Impl::finishDoneTransfers() {
  int messagesLeft = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &messagesLeft)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Handle and result are copied out first, because the message is no longer valid once its
    // handle leaves the multi handle.
    CURL* handle = message->easy_handle;
    const CURLcode code = message->data.result;
    auto found = active_.find(handle);
    if (found == active_.end()) continue;
    std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
    active_.erase(found);
    curl_multi_remove_handle(multi_, handle);
    transfer->finish(transfer->resultFor(code));
  }
}

void RelayClient::Impl::abandonActiveTransfers() {
  for (auto& [handle, transfer] : active_) {
    curl_multi_remove_handle(multi_, handle);
    transfer->finish(notAnswered());
  }
  active_.clear();
}

RelayClient::RelayClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RelayClient::~RelayClient() = default;

RelayClient::Impl& RelayClient::impl() { return *impl_; }

std::shared_ptr<RelayClient> RelayClient::create() {
  return std::shared_ptr<RelayClient>(new RelayClient(std::make_unique<Impl>(TransferSettings{})));
}

std::shared_ptr<RelayClient> createRelayClientTrustingOnly(std::string caBundlePath) {
  return std::shared_ptr<RelayClient>(
      new RelayClient(std::make_unique<RelayClient::Impl>(TransferSettings{std::move(caBundlePath)})));
}

}  // namespace kelo::relay
