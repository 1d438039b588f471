// One relayed POST as a libcurl easy handle, with what it learned about the
// answer so far. Lives on the client's thread only.
#pragma once

#include <curl/curl.h>

#include <string>

#include "relay/relay.hpp"
#include "relay/relay_client_impl.hpp"

namespace kelo::relay {

class CurlTransfer {
 public:
  // Takes `request` over. Throws std::runtime_error when libcurl cannot make
  // the handle, and then leaves `request` as it was.
  CurlTransfer(OutgoingRequest& request, const TransferSettings& settings);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return easy_; }

  // The result for a transfer that libcurl ended with `code`. A failure
  // before the whole answer head arrived means the search was not answered;
  // a failure after it means the answer itself was broken.
  RelayResult resultFor(CURLcode code) const;

  void finish(RelayResult result);

 private:
  static size_t onHeaderLine(char* data, size_t size, size_t count, void* self);
  static size_t onBodyBytes(char* data, size_t size, size_t count, void* self);

  OutgoingRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  std::string answer_;
  bool headComplete_ = false;
  long status_ = 0;
};

}  // namespace kelo::relay
