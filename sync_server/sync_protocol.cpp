#include "sync_protocol.hpp"

#include <nlohmann/json.hpp>

#include "snapshot_body.hpp"
#include "sync_keys.hpp"

namespace kelo::sync {
namespace {

// The page is served from its own loopback origin, so each of its requests
// is cross-origin here and needs these headers to be readable at all. The key
// travels in a header, never in a cookie, so allowing every origin hands no
// ambient authority to other pages.
void addCrossOriginHeaders(SyncResponse& response) {
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  response.headers.emplace_back("Access-Control-Expose-Headers", "ETag");
  response.headers.emplace_back("Cache-Control", "no-store");
}

SyncResponse failure(int status, std::string_view message) {
  SyncResponse response;
  response.status = status;
  response.body = nlohmann::json{{"error", message}}.dump();
  addCrossOriginHeaders(response);
  return response;
}

SyncResponse storedState(const StoredState& state) {
  SyncResponse response;
  response.status = 200;
  response.body = state.bytes;
  response.headers.emplace_back("ETag", state.entityTag);
  addCrossOriginHeaders(response);
  return response;
}

SyncResponse preflight() {
  SyncResponse response;
  response.status = 204;
  addCrossOriginHeaders(response);
  response.headers.emplace_back("Access-Control-Allow-Methods", "GET, PUT");
  response.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type, If-Match");
  response.headers.emplace_back("Access-Control-Max-Age", "600");
  return response;
}

SyncResponse storeFailure(StoreStatus status) {
  if (status == StoreStatus::Busy) {
    SyncResponse response = failure(503, "The store is busy; try again.");
    response.headers.emplace_back("Retry-After", "1");
    return response;
  }
  return failure(500, "The store failed; nothing was changed.");
}

SyncResponse refusedKey() {
  SyncResponse response = failure(401, "A valid sync key is required.");
  response.headers.emplace_back("WWW-Authenticate", "Bearer");
  response.keyCheck = KeyCheck::Refused;
  return response;
}

SyncDecision checkSave(AccountId account, const SyncRequest& request, std::size_t maxBodyBytes) {
  if (request.bodyTooLarge || request.body.size() > maxBodyBytes) return {bodyTooLargeResponse(maxBodyBytes)};
  if (!request.ifMatch) return {failure(412, "A save needs If-Match with the tag of the stored state.")};
  switch (readSnapshotBody(request.body)) {
    case SnapshotBodyVerdict::NotJson:
      return {failure(422, "The body is not JSON.")};
    case SnapshotBodyVerdict::NotSnapshot:
      return {failure(422, "The body is not a valid library snapshot.")};
    case SnapshotBodyVerdict::Snapshot:
      break;
  }
  return {std::nullopt, SaveRequest{account, std::string(*request.ifMatch), std::string(request.body)}};
}

}  // namespace

SyncResponse bodyTooLargeResponse(std::size_t maxBodyBytes) {
  return failure(413, "The body is larger than " + std::to_string(maxBodyBytes) + " bytes.");
}

SyncResponse tooManyFailuresResponse(long long retryAfterSeconds) {
  SyncResponse response = failure(429, "Too many refused keys from this address; try again later.");
  response.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
  return response;
}

SyncResponse answerSave(const StoreResult<StoredState>& saved) {
  SyncResponse response;
  if (saved.status == StoreStatus::TagMismatch) {
    response = failure(412, "The stored state has changed since it was fetched.");
  } else if (saved.status == StoreStatus::NotFound) {
    return refusedKey();  // the key was removed while the save waited
  } else {
    response = saved.status == StoreStatus::Ok ? storedState(saved.value) : storeFailure(saved.status);
  }
  response.keyCheck = KeyCheck::Accepted;
  return response;
}

HeadDecision decideSyncHead(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes) {
  if (request.path != SYNC_PATH) return {failure(404, "Not found.")};
  if (request.method == "OPTIONS") return {preflight()};
  if (request.method != "GET" && request.method != "PUT") {
    SyncResponse response = failure(405, "Only GET and PUT are allowed here.");
    response.headers.emplace_back("Allow", "GET, PUT, OPTIONS");
    return {std::move(response)};
  }

  const auto key = request.authorization ? bearerKeyOf(*request.authorization) : std::nullopt;
  if (!key) return {refusedKey()};
  const auto account = store.findAccount(hashSyncKey(*key));
  if (account.status == StoreStatus::NotFound) return {refusedKey()};
  if (account.status != StoreStatus::Ok) return {storeFailure(account.status)};
  if (request.method == "PUT" && request.announcedBodyBytes && *request.announcedBodyBytes > maxBodyBytes) {
    SyncResponse response = bodyTooLargeResponse(maxBodyBytes);
    response.keyCheck = KeyCheck::Accepted;
    return {std::move(response)};
  }
  return {std::nullopt, account.value};
}

SyncDecision decideSyncBody(SyncStore& store, AccountId account, const SyncRequest& request, std::size_t maxBodyBytes) {
  SyncDecision decision;
  if (request.method == "GET") {
    const auto state = store.read(account);
    decision.response = state.status == StoreStatus::Ok ? storedState(state.value) : storeFailure(state.status);
  } else {
    decision = checkSave(account, request, maxBodyBytes);
  }
  if (decision.response) decision.response->keyCheck = KeyCheck::Accepted;
  return decision;
}

SyncDecision decideSyncRequest(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes) {
  HeadDecision head = decideSyncHead(store, request, maxBodyBytes);
  if (head.response) return {std::move(head.response)};
  return decideSyncBody(store, head.account, request, maxBodyBytes);
}

SyncResponse answerSyncRequest(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes) {
  SyncDecision decision = decideSyncRequest(store, request, maxBodyBytes);
  if (decision.response) return std::move(*decision.response);
  return answerSave(store.save(decision.save->account, decision.save->ifMatch, decision.save->bytes));
}

}  // namespace kelo::sync
