// The rule every store applies to a batch of saves inside its transaction:
// a save goes through only when its If-Match names the tag stored at that
// moment, and each save that goes through moves the revision and tag on, so
// of two saves made under one tag only the first succeeds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "entity_tag.hpp"
#include "sync_store.hpp"

namespace kelo::sync {

struct StoredTag {
  std::int64_t revision = 0;
  std::string entityTag;
};

// `lookup(account)` reads the current revision and tag (already locked
// against other writers); `write(account, revision, state)` stores the new
// state. Fills `results` and answers Ok, or the first failure of the
// database, after which the caller must roll the transaction back.
template <typename Lookup, typename Write>
StoreStatus applySaves(std::span<const SaveRequest> requests, std::vector<StoreResult<StoredState>>& results,
                       Lookup&& lookup, Write&& write) {
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const SaveRequest& request = requests[i];
    StoreResult<StoredTag> current = lookup(request.account);
    if (current.status == StoreStatus::NotFound) {
      results[i] = {StoreStatus::NotFound};
      continue;
    }
    if (current.status != StoreStatus::Ok) return current.status;
    if (!ifMatchNames(request.ifMatch, current.value.entityTag)) {
      results[i] = {StoreStatus::TagMismatch};
      continue;
    }
    const std::int64_t revision = current.value.revision + 1;
    StoredState now{request.bytes, makeEntityTag(revision, request.bytes)};
    if (const StoreStatus status = write(request.account, revision, now); status != StoreStatus::Ok) return status;
    results[i] = {StoreStatus::Ok, std::move(now)};
  }
  return StoreStatus::Ok;
}

}  // namespace kelo::sync
