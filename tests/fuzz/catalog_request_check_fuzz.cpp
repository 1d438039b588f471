// libFuzzer target for the checks a catalogue request passes before it is
// sent, and for the answer decoder. Runs without any network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "relay/catalog_headers.hpp"
#include "relay/catalog_request_check.hpp"
#include "relay/relay_messages.hpp"
#include "relay/utf8_text.hpp"

namespace {

// Splits the input at 0xFF bytes into the request fields, so mutations can
// reach each of them; the first byte picks the window and the request kind.
struct FieldReader {
  std::string_view rest;

  std::string next() {
    const size_t end = rest.find('\xFF');
    std::string field(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return field;
  }
};

bool isWellFormedUtf8(std::string_view text) { return kelo::relay::decodeUtf8Lossy(text) == text; }

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto flags = data[0];
  FieldReader reader{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};

  kelo::relay::CatalogRequest request;
  request.browse = (flags & 1u) != 0;
  request.body = reader.next();
  request.clientName = reader.next();
  request.clientVersion = reader.next();
  request.userAgent = reader.next();
  const std::string_view window = (flags & 2u) != 0 ? "settings" : "main";

  const kelo::relay::CatalogCheck check = kelo::relay::checkCatalogRequest(window, request);
  if (check.passed()) {
    require(window == "main" && request.body.size() <= kelo::relay::MAX_BODY_BYTES);
    require(check.target == (request.browse ? kelo::relay::CatalogTarget::Browse : kelo::relay::CatalogTarget::Search));
    // Only well-formed JSON passes, and JSON text is UTF-8.
    require(isWellFormedUtf8(request.body));
  }
  require(kelo::relay::isAcceptableBrowseId(request.body) == false || request.body.starts_with("UC") ||
          request.body.starts_with("VLOLAK5uy_"));

  // Whatever the answer bytes, the decoded text is well-formed UTF-8 and at
  // most three times as long (one U+FFFD per byte at worst).
  const std::string decoded = kelo::relay::decodeUtf8Lossy(request.body);
  require(isWellFormedUtf8(decoded));
  require(decoded.size() <= request.body.size() * 3);

  const auto trimmed = kelo::relay::trimUnicodeWhiteSpace(decoded);
  require(isWellFormedUtf8(trimmed));

  const auto headers = kelo::relay::buildCatalogHeaders(request, "https://music.example");
  if (headers) {
    for (const auto& header : *headers) {
      require(header.value.find_first_of("\r\n", 0) == std::string::npos);
      require(header.value.find('\0') == std::string::npos);
    }
  }
  return 0;
}
