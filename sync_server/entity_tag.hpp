// Strong entity tags naming one stored state, and the If-Match comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::sync {

// A quoted strong tag made of the state's revision and a hash of its bytes:
// it changes with every save, even one that stores the same bytes again, so a
// device that saw an older revision can never overwrite a newer one.
std::string makeEntityTag(std::int64_t revision, std::string_view storedBytes);

// True when the If-Match field value lists `currentTag` (strong comparison:
// weak tags and "*" never match, since they do not name one stored state).
bool ifMatchNames(std::string_view ifMatch, std::string_view currentTag);

}  // namespace kelo::sync
