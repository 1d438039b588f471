// The PostgreSQL backend of SyncStore, for deployments where several server
// processes (behind one load balancer) share one database.
//
// Every save runs in a transaction that first locks the rows of its accounts
// (SELECT … FOR UPDATE, in ascending id order so two processes never wait on
// each other in a circle), compares the tag under that lock and commits with
// synchronous_commit on: a save returns only after the database has flushed
// its commit, and of two saves under one tag that reach different processes
// the second sees the first's tag and fails.
//
// Locks held longer than LOCK_TIMEOUT and statements running longer than
// STATEMENT_TIMEOUT answer Busy; a database that stops answering is given up
// through TCP keepalives. A connection found lost (the database restarted) is
// opened again and a statement outside a transaction sent once more; a save
// whose connection is lost after its transaction began fails (the device may
// retry), since whether its commit happened cannot be known. Statements are
// prepared once per connection with bound values; notices of the database
// never reach the output.
#pragma once

#include <functional>
#include <string>

#include "sync_store.hpp"

struct pg_conn;
struct pg_result;

namespace kelo::sync {

class PostgresStore final : public StoreBackend {
 public:
  // `address` is a libpq connection URI ("postgresql://…"). Connects, creates
  // the table when it is missing, and throws std::runtime_error with the
  // database's description (the address shown without its password) when
  // that fails.
  explicit PostgresStore(std::string address);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  StoreStatus addAccount(const KeyHash& keyHash) override;
  StoreResult<AccountId> findAccount(const KeyHash& keyHash) override;
  StoreResult<StoredState> read(AccountId account) override;
  std::vector<StoreResult<StoredState>> saveAll(std::span<const SaveRequest> requests) override;
  StoreResult<std::vector<AccountSummary>> listAccounts() override;
  StoreStatus removeAccount(AccountId account) override;

 private:
  // A usable connection with its settings and prepared statements, or none
  // (the reason in `lastError_`).
  pg_conn* connection();
  pg_conn* connect();
  // Runs one statement outside a transaction (or BEGIN) on a usable
  // connection, again on a fresh one when the first turns out to be lost.
  // Null when no connection can be had.
  pg_result* runStandalone(const std::function<pg_result*(pg_conn*)>& run);

  std::string address_;
  pg_conn* conn_ = nullptr;
  std::string lastError_;
};

}  // namespace kelo::sync
