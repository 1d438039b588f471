// The sync protocol: what the server answers to one request, given its store.
// Free of HTTP machinery, so every rule is testable without a socket; the
// HTTPS layer (https_server.cpp) only carries requests in and answers out.
//
//   GET /api/sync   200, the stored state (JSON null before the first save)
//   PUT /api/sync   200, the state now stored; only with an If-Match naming
//                   the stored state (412 otherwise) and a body that is a
//                   valid snapshot (413 when too large, 422 when not one)
//   OPTIONS         the cross-origin preflight of the page's requests
//
// Every success answer carries the stored state's strong ETag; a wrong or
// missing key is 401 with nothing revealed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sync_store.hpp"

namespace kelo::sync {

inline constexpr std::string_view SYNC_PATH = "/api/sync";
inline constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 8 * 1024 * 1024;

struct SyncRequest {
  std::string_view method{};
  std::string_view path{};
  std::optional<std::string_view> authorization{};
  std::optional<std::string_view> ifMatch{};
  std::optional<std::uint64_t> announcedBodyBytes{};  // Content-Length, when the head has one
  std::string_view body{};
  bool bodyTooLarge = false;  // the body passed the size limit and was not kept
};

enum class KeyCheck { NotChecked, Accepted, Refused };

struct SyncResponse {
  int status = 500;
  std::string body;  // JSON: the state, or {"error": "..."}
  std::vector<std::pair<std::string, std::string>> headers;
  KeyCheck keyCheck = KeyCheck::NotChecked;
};

// Everything but the write of a save: either the final answer, or a checked
// save that the caller hands to the store (alone or with others, see
// SyncStore::saveAll) and then turns into the answer with answerSave().
struct SyncDecision {
  std::optional<SyncResponse> response{};
  std::optional<SaveRequest> save{};
};

SyncDecision decideSyncRequest(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes);

// decideSyncRequest() in two steps, so that no body is read for a request
// that its head already settles (a wrong key, a body announced too large).
// The head step ignores `body` and `bodyTooLarge`; the body step takes the
// account of a head that the first step let through.
struct HeadDecision {
  std::optional<SyncResponse> response{};
  AccountId account = 0;
};
HeadDecision decideSyncHead(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes);
SyncDecision decideSyncBody(SyncStore& store, AccountId account, const SyncRequest& request, std::size_t maxBodyBytes);
SyncResponse answerSave(const StoreResult<StoredState>& saved);

// decideSyncRequest() and, for a save, the store's write and answerSave().
SyncResponse answerSyncRequest(SyncStore& store, const SyncRequest& request, std::size_t maxBodyBytes);

// The answer to a body that is refused for its size before it is read.
SyncResponse bodyTooLargeResponse(std::size_t maxBodyBytes);

// The answer to an address held back after too many refused keys.
SyncResponse tooManyFailuresResponse(long long retryAfterSeconds);

}  // namespace kelo::sync
