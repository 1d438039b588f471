// The server's storage: one SQLite database holding, per sync key, the hash of
// the key and the one stored state with its revision and entity tag.
//
// The database runs in WAL mode with synchronous commits, so a save has
// reached the disk when save() returns, and a crash at any moment leaves
// either the previous or the new state, each with its own tag. Every
// statement is prepared with bound values. Not thread-safe: one thread uses
// one SyncStore; other processes (add-key) may use the same file at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sync_keys.hpp"

struct sqlite3;

namespace kelo::sync {

using AccountId = std::int64_t;

struct StoredState {
  std::string bytes;       // the JSON text as saved, or "null" before the first save
  std::string entityTag;   // quoted strong tag
};

enum class StoreStatus {
  Ok,
  TagMismatch,  // save(): the If-Match value does not name the stored state
  NotFound,     // the account does not exist (any more)
  Busy,         // another process holds the write lock for too long
  Failed,       // the database refused (I/O error, full disk, corruption)
};

struct SaveRequest {
  AccountId account = 0;
  std::string ifMatch;  // the If-Match field value as sent
  std::string bytes;    // a valid snapshot
};

template <typename T>
struct StoreResult {
  StoreStatus status = StoreStatus::Failed;
  T value{};
};

class SyncStore {
 public:
  // Opens or creates the database and its schema. Throws std::runtime_error
  // with SQLite's description when the file cannot be used.
  explicit SyncStore(const std::string& path);
  ~SyncStore();
  SyncStore(const SyncStore&) = delete;
  SyncStore& operator=(const SyncStore&) = delete;

  // A new account with an empty state (JSON null, revision 0).
  StoreStatus addAccount(const KeyHash& keyHash);

  // The account whose key has this hash; NotFound when there is none.
  StoreResult<AccountId> findAccount(const KeyHash& keyHash);

  StoreResult<StoredState> read(AccountId account);

  // Replaces the state in one transaction, only when `ifMatch` names the
  // stored state; answers with what is stored now. `bytes` must already be a
  // valid snapshot.
  StoreResult<StoredState> save(AccountId account, std::string_view ifMatch, std::string_view bytes);

  // Several saves in one transaction, in order, so that one commit (one
  // flush to disk) serves them all; each gets its own result. When the
  // transaction fails, every save fails with it and nothing is stored.
  std::vector<StoreResult<StoredState>> saveAll(std::span<const SaveRequest> requests);

 private:
  StoreStatus execute(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace kelo::sync
