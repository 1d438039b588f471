// The SQLite backend of SyncStore: one file, for one household.
//
// The database runs in WAL mode with synchronous commits, so a save has
// reached the disk when it returns, and a crash at any moment leaves either
// the previous or the new state, each with its own tag. A save takes the
// file's write lock for its whole transaction (BEGIN IMMEDIATE), which also
// orders the saves of other processes on the same file. Every statement is
// prepared with bound values.
#pragma once

#include <string>

#include "sync_store.hpp"

struct sqlite3;

namespace kelo::sync {

class SqliteStore final : public StoreBackend {
 public:
  // Throws std::runtime_error with SQLite's description when the file cannot be used.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  StoreStatus addAccount(const KeyHash& keyHash) override;
  StoreResult<AccountId> findAccount(const KeyHash& keyHash) override;
  StoreResult<StoredState> read(AccountId account) override;
  std::vector<StoreResult<StoredState>> saveAll(std::span<const SaveRequest> requests) override;
  StoreResult<std::vector<AccountSummary>> listAccounts() override;
  StoreStatus removeAccount(AccountId account) override;

 private:
  StoreStatus execute(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace kelo::sync
