// libFuzzer target for the checks a catalogue request passes before it is
// sent, and for the answer decoder. Runs without any network.
//
// Besides crashes it hunts for bodies the relay judges differently from a
// second, independent strict JSON parser (simdjson, used only here): a body
// the relay lets through that is not one JSON text would reach YouTube Music
// as it stands, and a JSON text it refuses would break searches.
#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "relay/catalog_headers.hpp"
#include "relay/catalog_request_check.hpp"
#include "relay/relay_messages.hpp"
#include "relay/strict_json.hpp"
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

// Written apart from the decoder under test: decode by bit patterns, then
// refuse overlong forms, surrogates and values above U+10FFFF.
bool isWellFormedUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    if (pos + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[pos + i]);
      if ((byte & 0xC0) != 0x80) return false;
      value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    pos += length;
  }
  return true;
}

void require(bool condition) {
  if (!condition) std::abort();
}

// Nesting levels of a parsed value: 0 for a scalar, 1 for a flat array or
// object. `duplicateName` is set when an object gives one name twice, which
// the relay refuses too (its checks and YouTube Music might read different
// values).
size_t nestingLevels(simdjson::dom::element value, bool& duplicateName) {
  size_t deepest = 0;
  simdjson::dom::array items;
  simdjson::dom::object members;
  if (value.get(items) == simdjson::SUCCESS) {
    for (simdjson::dom::element item : items) deepest = std::max(deepest, nestingLevels(item, duplicateName));
    return deepest + 1;
  }
  if (value.get(members) == simdjson::SUCCESS) {
    std::set<std::string_view> names;
    for (simdjson::dom::key_value_pair member : members) {
      if (!names.insert(member.key).second) duplicateName = true;
      deepest = std::max(deepest, nestingLevels(member.value, duplicateName));
    }
    return deepest + 1;
  }
  return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// simdjson refuses integers beyond 64 bits, which JSON allows and the relay
// passes: that one disagreement is simdjson's limit, not a gap. So each such
// literal outside strings (a well-formed integer: no leading zero, no
// fraction or exponent after it) is put to simdjson as 0, which keeps the
// text's shape and every other fault in it.
std::string withHugeIntegersAsZero(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (inString) {
      out += c;
      if (c == '\\' && pos + 1 < text.size()) out += text[++pos];
      else if (c == '"') inString = false;
      continue;
    }
    const char before = pos == 0 ? ' ' : text[pos - 1];
    const bool startsNumber = (c == '-' || isDigit(c)) && !isDigit(before) &&
                              std::string_view(".eE+-").find(before) == std::string_view::npos;
    if (!startsNumber) {
      if (c == '"') inString = true;
      out += c;
      continue;
    }
    size_t end = c == '-' ? pos + 1 : pos;
    const size_t digitsStart = end;
    while (end < text.size() && isDigit(text[end])) ++end;
    const std::string_view digits = text.substr(digitsStart, end - digitsStart);
    const bool wellFormedInteger = !digits.empty() && (digits.size() == 1 || digits[0] != '0') &&
                                   (end >= text.size() || std::string_view(".eE").find(text[end]) == std::string_view::npos);
    const bool negative = c == '-';
    // 19 digits always fit one of int64 or uint64.
    const bool huge = digits.size() > 20 || (digits.size() == 20 && (negative || digits > "18446744073709551615")) ||
                      (digits.size() == 19 && negative && digits > "9223372036854775808");
    if (wellFormedInteger && huge) {
      out += '0';
    } else {
      out.append(text.substr(pos, end - pos));
    }
    pos = end - 1;
  }
  return out;
}

// simdjson's verdict under the relay's rules: one JSON text, nothing after
// it, no name twice in one object, at most MAX_JSON_NESTING_DEPTH levels.
bool secondParserAccepts(std::string_view body) {
  static simdjson::dom::parser parser;
  const simdjson::padded_string padded(withHugeIntegersAsZero(body));
  const auto parsed = parser.parse(padded);
  if (parsed.error() != simdjson::SUCCESS) return false;
  bool duplicateName = false;
  const size_t levels = nestingLevels(parsed.value_unsafe(), duplicateName);
  return !duplicateName && levels <= kelo::relay::MAX_JSON_NESTING_DEPTH;
}

[[noreturn]] void reportDisagreement(std::string_view body, bool relayAccepts) {
  std::fprintf(stderr, "\nJSON verdicts differ: the relay %s this body, simdjson %s it (%zu bytes)\n",
               relayAccepts ? "accepts" : "refuses", relayAccepts ? "refuses" : "accepts", body.size());
  std::abort();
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
  const bool gatePasses = window == "main" && request.body.size() <= kelo::relay::MAX_BODY_BYTES &&
                          request.clientName.size() <= kelo::relay::MAX_CLIENT_NAME_BYTES &&
                          request.clientVersion.size() <= kelo::relay::MAX_CLIENT_VERSION_BYTES &&
                          request.userAgent.size() <= kelo::relay::MAX_USER_AGENT_BYTES;
  if (gatePasses) {
    // Past the gate, "Ungültige YouTube-Music-Anfrage." means the body is not
    // one JSON text; any other outcome means the relay read it as JSON.
    const bool relayAccepts = check.failureMessage != kelo::relay::messages::INVALID_REQUEST;
    if (relayAccepts != secondParserAccepts(request.body)) reportDisagreement(request.body, relayAccepts);
  }
  if (check.passed()) {
    require(gatePasses);
    require(check.target == (request.browse ? kelo::relay::CatalogTarget::Browse : kelo::relay::CatalogTarget::Search));
    // Only well-formed JSON passes, and JSON text is UTF-8.
    require(isWellFormedUtf8(request.body));
  }
  if (kelo::relay::isAcceptableBrowseId(request.clientVersion)) {
    require(request.clientVersion.starts_with("UC") || request.clientVersion.starts_with("VLOLAK5uy_"));
    require(request.clientVersion.find_first_of(". \"") == std::string::npos);
  }

  // Whatever the answer bytes, the decoded text is well-formed UTF-8, at
  // most three times as long (one U+FFFD per byte at worst), and well-formed
  // input comes back unchanged.
  const std::string decoded = kelo::relay::decodeUtf8Lossy(request.body);
  require(isWellFormedUtf8(decoded));
  require(decoded.size() <= request.body.size() * 3);
  if (isWellFormedUtf8(request.body)) require(decoded == request.body);

  const std::string_view trimmed = kelo::relay::trimUnicodeWhiteSpace(decoded);
  require(isWellFormedUtf8(trimmed));
  require(kelo::relay::countCodePoints(trimmed) <= kelo::relay::countCodePoints(decoded));

  const auto headers = kelo::relay::buildCatalogHeaders(request, "https://music.example");
  if (headers) {
    for (const auto& header : *headers) {
      for (const char c : header.value) {
        const auto byte = static_cast<unsigned char>(c);
        require(byte == '\t' || (byte >= 0x20 && byte != 0x7F));
      }
    }
  }
  return 0;
}
