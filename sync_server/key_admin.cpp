/*
 * Turns the store's account list into printable ids, and resolves an id given by the operator back
 * to one account.
 */
#include "key_admin.hpp"

#include <algorithm>
#include <cctype>

namespace kelo::sync {

std::string formatKeyList(const std::vector<AccountSummary>& accounts) {
  std::string text;
  for (const AccountSummary& account : accounts) {
    text += keyIdOf(account.keyHash) + "  " + account.createdAt + "\n";
  }
  return text;
}

KeyMatch matchKeyId(const std::vector<AccountSummary>& accounts, std::string_view id) {
  const bool hex = std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  // An empty id passes all_of, so the length check is what refuses it. The upper bound is two hex
  // digits per hash byte.
  if (!hex || id.size() < MIN_KEY_ID_DIGITS || id.size() > sizeof(KeyHash) * 2) return {KeyMatchStatus::Malformed};
  std::string wanted(id);
  std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  KeyMatch match;
  for (const AccountSummary& account : accounts) {
    if (!keyHashHex(account.keyHash).starts_with(wanted)) continue;
    // A second hit ends the search and carries no account, so a prefix shared by two hashes
    // selects neither.
    if (match.status == KeyMatchStatus::Unique) return {KeyMatchStatus::Ambiguous};
    match = {KeyMatchStatus::Unique, account.account};
  }
  return match;
}

}  // namespace kelo::sync
