/*
 * Performs blocking GETs with a fresh libcurl easy handle per call. Both entry points set their
 * own time limits and then share run(), which sets the common options, performs the transfer and
 * turns its end into an answer or an error text. Body bytes arrive in onBody(), which collects
 * them in memory; for a package it also checks the status and reports progress through the
 * callbacks, on the calling thread.
 */
#include "updater/http_fetch.hpp"

#include <curl/curl.h>

#include <memory>

namespace kelo::updater {
namespace {

constexpr long CONNECT_TIMEOUT_MS = 15'000;
constexpr long MAX_REDIRECTS = 5;

// State that run() shares with its libcurl callback. The two refusal flags record why onBody()
// stopped, since libcurl itself reports just a write error.
struct Transfer {
  CURL* easy = nullptr;
  const FetchRules* rules = nullptr;
  const DownloadCallbacks* callbacks = nullptr;  // null for the manifest
  std::string body;
  bool started = false;
  bool refusedStatus = false;
  bool tooBig = false;
};

long statusOf(CURL* easy) {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// Reached for each package chunk but reports once, guarded by `started`. libcurl gives a length of
// -1 when it is unknown, which becomes nullopt, while 0 is passed on as a real length.
void announceStart(Transfer& transfer) {
  if (transfer.started || !transfer.callbacks) return;
  transfer.started = true;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  transfer.callbacks->onStarted(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                            : std::nullopt);
}

size_t onBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  const size_t length = size * count;
  if (transfer.callbacks) {
    // A package comes only from a 2xx answer; anything else ends the
    // download before a single event.
    const long status = statusOf(transfer.easy);
    if (status < 200 || status > 299) {
      transfer.refusedStatus = true;
      return CURL_WRITEFUNC_ERROR;
    }
    announceStart(transfer);
  }
  // A body of exactly maxBodyBytes passes: with a limit of 100 and 60 held, 40 more bytes fit and
  // 41 end the transfer. Testing before the append keeps the body within the limit.
  if (transfer.body.size() + length > transfer.rules->maxBodyBytes) {
    transfer.tooBig = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.append(data, length);
  if (transfer.callbacks && length > 0) transfer.callbacks->onChunk(length);
  return length;
}

FetchOutcome run(const std::string& url, Transfer& transfer, curl_slist* headers) {
  CURLcode code = CURLE_OK;
  curl_easy_setopt(transfer.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(transfer.easy, CURLOPT_PROTOCOLS_STR, transfer.rules->protocols);
  // Redirects get the same scheme list, so with "https" an answer cannot lead the transfer on to
  // plain http.
  curl_easy_setopt(transfer.easy, CURLOPT_REDIR_PROTOCOLS_STR, transfer.rules->protocols);
  curl_easy_setopt(transfer.easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(transfer.easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(transfer.easy, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
  curl_easy_setopt(transfer.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(transfer.easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(transfer.easy, CURLOPT_WRITEDATA, &transfer);
  if (headers) curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, headers);
  code = curl_easy_perform(transfer.easy);

  FetchOutcome outcome;
  // The flags are tested before `code`, which holds only the generic write error after a refusal.
  if (transfer.refusedStatus) {
    outcome.error = "the server answered with status " + std::to_string(statusOf(transfer.easy));
  } else if (transfer.tooBig) {
    outcome.error = "the answer is larger than " + std::to_string(transfer.rules->maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    outcome.error = curl_easy_strerror(code);
  } else {
    // An empty body never reaches the body callback.
    if (transfer.callbacks && statusOf(transfer.easy) >= 200 && statusOf(transfer.easy) <= 299) announceStart(transfer);
    outcome.answer = HttpAnswer{statusOf(transfer.easy), std::move(transfer.body)};
  }
  return outcome;
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

// Any HTTP status counts as an answer here, so a 404 comes back in `answer`; `error` is for
// transfers that failed or grew too big.
FetchOutcome fetchManifest(const std::string& url, long timeoutMs, const FetchRules& rules) {
  EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return {std::nullopt, "libcurl could not make a handle"};
  // libcurl keeps a pointer to this list rather than a copy, so it must live until run() returns.
  HeaderList headers(curl_slist_append(nullptr, "Accept: application/json"), curl_slist_free_all);
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
  Transfer transfer;
  transfer.easy = easy.get();
  transfer.rules = &rules;
  return run(url, transfer, headers.get());
}

FetchOutcome downloadPackage(const std::string& url, const FetchRules& rules, long stallSeconds,
                             const DownloadCallbacks& callbacks) {
  EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return {std::nullopt, "libcurl could not make a handle"};
  // Less than one byte a second for `stallSeconds` counts as a dead server.
  curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, stallSeconds);
  curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, 64L * 1024);
  curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 0L);
  Transfer transfer;
  transfer.easy = easy.get();
  transfer.rules = &rules;
  transfer.callbacks = &callbacks;
  auto outcome = run(url, transfer, nullptr);
  // onBody() refuses a bad status only when body bytes arrive. A 404 with an empty body ends
  // normally and becomes an error here, without a callback having been made.
  if (outcome.answer && (outcome.answer->status < 200 || outcome.answer->status > 299)) {
    return {std::nullopt, "the server answered with status " + std::to_string(outcome.answer->status)};
  }
  if (outcome.answer && callbacks.onFinished) callbacks.onFinished();
  return outcome;
}

}  // namespace kelo::updater
