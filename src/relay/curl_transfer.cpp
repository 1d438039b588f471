#include "relay/curl_transfer.hpp"

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "relay/relay_messages.hpp"
#include "relay/utf8_text.hpp"

namespace kelo::relay {
namespace {

bool isErrorStatus(long status) { return status >= 400 && status <= 599; }

bool isTlsUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

// "Name: value", or "Name;" for an empty value: libcurl reads "Name:" as
// "remove this header" and would drop it.
std::string headerLine(const HeaderField& header) {
  if (header.value.empty()) return header.name + ";";
  return header.name + ": " + header.value;
}

curl_slist* appendOrThrow(curl_slist* list, const std::string& line) {
  curl_slist* extended = curl_slist_append(list, line.c_str());
  if (extended == nullptr) {
    curl_slist_free_all(list);
    throw std::runtime_error("curl_slist_append failed");
  }
  return extended;
}

}  // namespace

CurlTransfer::CurlTransfer(OutgoingRequest& request, const TransferSettings& settings) {
  for (const HeaderField& header : request.headers) {
    headerList_ = appendOrThrow(headerList_, headerLine(header));
  }
  // libcurl would add "Accept: */*" and, for large bodies,
  // "Expect: 100-continue"; the request carries only its own headers.
  headerList_ = appendOrThrow(headerList_, "Accept:");
  headerList_ = appendOrThrow(headerList_, "Expect:");

  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    curl_slist_free_all(headerList_);
    throw std::runtime_error("curl_easy_init failed");
  }
  // Nothing fails from here on; libcurl keeps pointers into the moved strings.
  request_ = std::move(request);
  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_POST, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, RELAY_TIMEOUT_MS);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  // Over TLS, wait for a connection that may multiplex rather than open a
  // second one, so concurrent searches share one HTTP/2 connection. Plain
  // HTTP never multiplexes here, and waiting would only serialise the calls.
  if (isTlsUrl(request_.url)) curl_easy_setopt(easy_, CURLOPT_PIPEWAIT, 1L);
  if (!settings.caBundlePath.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, settings.caBundlePath.c_str());
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeaderLine);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBodyBytes);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
}

CurlTransfer::~CurlTransfer() {
  curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
}

size_t CurlTransfer::onHeaderLine(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const size_t length = size * count;
  const bool endOfHead = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
  if (endOfHead && !transfer.headComplete_) {
    long status = 0;
    curl_easy_getinfo(transfer.easy_, CURLINFO_RESPONSE_CODE, &status);
    // An interim 1xx head is followed by the real one.
    if (status >= 200) {
      transfer.headComplete_ = true;
      transfer.status_ = status;
      // The answer is decided; its body is not worth waiting for.
      if (isErrorStatus(status)) return 0;
    }
  }
  return length;
}

size_t CurlTransfer::onBodyBytes(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  transfer.answer_.append(data, size * count);
  return size * count;
}

RelayResult CurlTransfer::resultFor(CURLcode code) const {
  if (!headComplete_ || isErrorStatus(status_)) return {false, messages::NOT_ANSWERED};
  if (code != CURLE_OK) return {false, messages::INVALID_ANSWER};
  return {true, decodeUtf8Lossy(answer_)};
}

void CurlTransfer::finish(RelayResult result) {
  RelayDone done = std::move(request_.done);
  request_.done = nullptr;
  if (!done) return;
  try {
    done(std::move(result));
  } catch (...) {
    // A throwing callback must not take the client's thread down with it.
  }
}

}  // namespace kelo::relay
