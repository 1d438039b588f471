// The server's storage: per sync key, the hash of the key and the one stored
// state with its revision and entity tag.
//
// `SyncStore` is what the protocol and the HTTP layer hold; the database
// address given to it picks the backend behind it:
//   - a file path: one SQLite file (the default, for one household);
//   - "postgresql://…" or "postgres://…": a PostgreSQL database that several
//     server processes may share (see postgres_store.hpp).
// Both keep the same promises: save() and saveAll() return only after their
// transaction has committed (the state is on disk), and of several saves made
// under one tag exactly one goes through, also when they come from different
// processes. Not thread-safe: one thread uses one SyncStore; other threads
// and processes open their own on the same database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sync_keys.hpp"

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
  Busy,         // another writer holds the lock for too long
  Failed,       // the database refused (I/O error, full disk, lost connection)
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

// One account as key management shows it: never the key, only its hash.
struct AccountSummary {
  AccountId account = 0;
  KeyHash keyHash{};
  std::string createdAt;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
};

// What one kind of database does for SyncStore. Every call runs on the
// thread that owns the store and blocks until the database has answered.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual StoreStatus addAccount(const KeyHash& keyHash) = 0;
  virtual StoreResult<AccountId> findAccount(const KeyHash& keyHash) = 0;
  virtual StoreResult<StoredState> read(AccountId account) = 0;
  // In one transaction, in order; see SyncStore::saveAll.
  virtual std::vector<StoreResult<StoredState>> saveAll(std::span<const SaveRequest> requests) = 0;
  virtual StoreResult<std::vector<AccountSummary>> listAccounts() = 0;
  // Removes the account and its stored state; NotFound when there is none.
  virtual StoreStatus removeAccount(AccountId account) = 0;
};

// True for the addresses that name a PostgreSQL database.
bool isPostgresAddress(std::string_view database);

// The address with any password in it replaced by "***", for messages.
std::string redactedDatabaseAddress(std::string_view database);

class SyncStore {
 public:
  // Opens or creates the database and its schema. Throws std::runtime_error
  // with the database's description (never a password) when it cannot be used.
  explicit SyncStore(const std::string& database);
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

  // Every account, oldest first.
  StoreResult<std::vector<AccountSummary>> listAccounts();

  // Removes the account and, with it, its stored state.
  StoreStatus removeAccount(AccountId account);

 private:
  std::unique_ptr<StoreBackend> backend_;
};

}  // namespace kelo::sync
