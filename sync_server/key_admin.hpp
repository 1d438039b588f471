// Key management for the operator: which keys exist and which one a given id
// names. Keys are never shown; an id is the start of a key's hash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sync_store.hpp"

namespace kelo::sync {

// One line per key, oldest first: its id and its creation time (UTC).
std::string formatKeyList(const std::vector<AccountSummary>& accounts);

enum class KeyMatchStatus { Unique, NoneMatches, Ambiguous, Malformed };

struct KeyMatch {
  KeyMatchStatus status = KeyMatchStatus::NoneMatches;
  AccountId account = 0;
};

// The account whose key hash starts with `id` (hex digits, any case, at least
// MIN_KEY_ID_DIGITS of them): one match only, so a short id never removes
// the wrong key.
inline constexpr std::size_t MIN_KEY_ID_DIGITS = 6;
KeyMatch matchKeyId(const std::vector<AccountSummary>& accounts, std::string_view id);

}  // namespace kelo::sync
