// UTF-8 helpers for the relay: lossy decoding of answers and the character
// rules of the query check. Pure functions, no allocation beyond the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelo::relay {

// Returns `bytes` as well-formed UTF-8: every maximal subpart of an ill-formed
// sequence becomes one U+FFFD, the way the WHATWG decoder and the Unicode
// standard's recommended practice do it. Well-formed input comes back as is.
std::string decodeUtf8Lossy(std::string_view bytes);

// True for the code points with the Unicode White_Space property.
bool isUnicodeWhiteSpace(char32_t codePoint);

// `text` (well-formed UTF-8) without White_Space code points at either end.
std::string_view trimUnicodeWhiteSpace(std::string_view text);

// Number of code points in well-formed UTF-8 text.
std::size_t countCodePoints(std::string_view text);

}  // namespace kelo::relay
