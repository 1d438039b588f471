/*
 * Keeps each account as one row of a SQLite table, holding its key hash, revision, state and tag.
 * The constructor opens the one connection that all methods share and prepares the table; each
 * query method then builds its own short-lived statement, binds, steps and turns SQLite's code
 * into a StoreStatus. Saving also opens a write transaction and leaves the tag comparison to
 * applySaves. A missing account or a mismatched tag fails just its own save, while a database
 * error undoes the whole batch.
 */
#include "sqlite_store.hpp"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>
#include <sqlite3.h>

#include "entity_tag.hpp"
#include "save_batch.hpp"

namespace kelo::sync {
namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;

// UNIQUE keeps two accounts from sharing a key and also creates the index that findAccount
// searches. The statement runs at every open and leaves an existing table as it is, so a column
// changed here does not reach databases already created.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id         INTEGER PRIMARY KEY,
  key_hash   BLOB    NOT NULL UNIQUE,
  created_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')),
  revision   INTEGER NOT NULL,
  state      TEXT    NOT NULL,
  etag       TEXT    NOT NULL
);
)sql";

// Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF is 5, SQLITE_BUSY. Constraint errors fall to the default, so adding a key hash twice
// answers Failed.
StoreStatus statusOf(int code) {
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return StoreStatus::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreStatus::Busy;
    default:
      return StoreStatus::Failed;
  }
}

// One prepared statement, finalized on every path out.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { prepareCode_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return prepareCode_ == SQLITE_OK; }
  int prepareCode() const { return prepareCode_; }

  void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a caller may pass a temporary that
    // is gone before step().
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void bind(int index, const KeyHash& hash) {
    sqlite3_bind_blob(stmt_, index, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
  }

  int step() { return sqlite3_step(stmt_); }
  // Makes the statement ready to run again with new values.
  void reset() {
    // A statement that has been stepped refuses new bindings until it is reset, so this has to
    // come before any bind of the next round.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  // The view points into memory owned by SQLite and ends with the next step, reset or finalize, so
  // it must be used or copied before then.
  std::string_view blob(int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return {data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepareCode_ = SQLITE_ERROR;
};

// Runs a query that finds one row or none: Ok with the row ready to read,
// NotFound without one. Binding to a statement that failed to prepare is
// harmless (SQLite refuses it), so callers bind before asking.
StoreStatus stepToRow(Statement& statement) {
  if (!statement.prepared()) return statusOf(statement.prepareCode());
  const int code = statement.step();
  if (code == SQLITE_ROW) return StoreStatus::Ok;
  // This must be asked before statusOf, which would turn SQLITE_DONE into Ok and let the caller
  // read a row that is not there.
  if (code == SQLITE_DONE) return StoreStatus::NotFound;
  return statusOf(code);
}

// Rolls back an open transaction unless it was committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // BEGIN IMMEDIATE takes the write lock at once, so the read of the current
  // tag and the write of the new state see no other writer in between.
  StoreStatus begin() {
    const StoreStatus status = statusOf(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    open_ = status == StoreStatus::Ok;
    return status;
  }
  StoreStatus commit() {
    const StoreStatus status = statusOf(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    // After a failed COMMIT the flag stays set, so the destructor still rolls back what was
    // written.
    if (status == StoreStatus::Ok) open_ = false;
    return status;
  }

 private:
  sqlite3* db_;
  bool open_ = false;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
  const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed. It is
    // null when no memory could be had for it, and then the text comes from the code alone. The
    // destructor does not run for a constructor that throws, so the closing happens here.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path + ": " + reason);
  }
  // Set before the statements below, since switching the journal mode and creating the table may
  // themselves have to wait for a lock.
  sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
  // WAL with synchronous=FULL: every commit is on disk before it returns.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", SCHEMA}) {
    if (execute(sql) != StoreStatus::Ok) {
      // The message belongs to the connection, so it is copied before the close.
      const std::string reason = sqlite3_errmsg(db_);
      sqlite3_close(db_);
      db_ = nullptr;
      throw std::runtime_error("cannot use " + path + ": " + reason);
    }
  }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

StoreStatus SqliteStore::execute(const char* sql) {
  return statusOf(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

StoreStatus SqliteStore::addAccount(const KeyHash& keyHash) {
  // The state literal and the text given to makeEntityTag below must stay the same, or the stored
  // tag would not belong to the stored state. A new account starts at revision 0, so its first
  // save becomes revision 1.
  Statement insert(db_, "INSERT INTO accounts (key_hash, revision, state, etag) VALUES (?1, 0, 'null', ?2)");
  if (!insert.prepared()) return statusOf(insert.prepareCode());
  insert.bind(1, keyHash);
  insert.bind(2, makeEntityTag(0, "null"));
  return statusOf(insert.step());
}

StoreResult<AccountId> SqliteStore::findAccount(const KeyHash& keyHash) {
  Statement select(db_, "SELECT id, key_hash FROM accounts WHERE key_hash = ?1");
  select.bind(1, keyHash);
  if (const StoreStatus status = stepToRow(select); status != StoreStatus::Ok) return {status};
  // The index found the row by its hash; the final word is a comparison whose
  // time does not depend on where the bytes differ.
  const std::string_view stored = select.blob(1);
  // The sizes are compared first because sodium_memcmp reads the full hash length from both sides.
  if (stored.size() != keyHash.size() || sodium_memcmp(stored.data(), keyHash.data(), keyHash.size()) != 0) {
    return {StoreStatus::NotFound};
  }
  return {StoreStatus::Ok, select.integer(0)};
}

StoreResult<StoredState> SqliteStore::read(AccountId account) {
  Statement select(db_, "SELECT state, etag FROM accounts WHERE id = ?1");
  select.bind(1, account);
  if (const StoreStatus status = stepToRow(select); status != StoreStatus::Ok) return {status};
  return {StoreStatus::Ok, StoredState{select.text(0), select.text(1)}};
}

std::vector<StoreResult<StoredState>> SqliteStore::saveAll(std::span<const SaveRequest> requests) {
  std::vector<StoreResult<StoredState>> results(requests.size());
  // Overwrites every result, including saves already marked Ok, because the rollback undoes them
  // too. If the second of three writes answers Busy, all three report Busy.
  const auto failAll = [&](StoreStatus status) {
    for (auto& result : results) result = {status};
    return std::move(results);
  };

  // Declared before the statements, so on an early return they are finalized first and the
  // rollback runs after them.
  Transaction transaction(db_);
  if (const StoreStatus status = transaction.begin(); status != StoreStatus::Ok) return failAll(status);
  Statement select(db_, "SELECT revision, etag FROM accounts WHERE id = ?1");
  Statement update(db_, "UPDATE accounts SET revision = ?1, state = ?2, etag = ?3 WHERE id = ?4");
  if (!update.prepared()) return failAll(statusOf(update.prepareCode()));

  // Reads on the connection that also writes, so a second save of one account in the same batch is
  // compared with the tag the first has just stored.
  const auto lookup = [&](AccountId account) -> StoreResult<StoredTag> {
    select.reset();
    select.bind(1, account);
    if (const StoreStatus status = stepToRow(select); status != StoreStatus::Ok) return {status};
    return {StoreStatus::Ok, StoredTag{select.integer(0), select.text(1)}};
  };
  // Does not check that a row was changed: the lookup found it under the same write lock, so it
  // still exists.
  const auto write = [&](AccountId account, std::int64_t revision, const StoredState& state) {
    update.reset();
    update.bind(1, revision);
    update.bind(2, state.bytes);
    update.bind(3, state.entityTag);
    update.bind(4, account);
    return statusOf(update.step());
  };
  if (const StoreStatus status = applySaves(requests, results, lookup, write); status != StoreStatus::Ok) {
    return failAll(status);
  }
  // A lookup that found its row stops there without running to the end, which leaves the SELECT
  // active. Resetting it ends that read before the commit.
  select.reset();
  if (const StoreStatus status = transaction.commit(); status != StoreStatus::Ok) return failAll(status);
  return results;
}

StoreResult<std::vector<AccountSummary>> SqliteStore::listAccounts() {
  Statement select(db_, "SELECT id, key_hash, created_at FROM accounts ORDER BY id");
  if (!select.prepared()) return {statusOf(select.prepareCode())};
  std::vector<AccountSummary> accounts;
  int code = SQLITE_ROW;
  while ((code = select.step()) == SQLITE_ROW) {
    AccountSummary summary{select.integer(0), {}, select.text(2)};
    const std::string_view hash = select.blob(1);
    // Copied now because the next step invalidates the view; the smaller of the two sizes keeps
    // the copy inside both buffers.
    std::copy_n(hash.begin(), std::min(hash.size(), summary.keyHash.size()), summary.keyHash.begin());
    accounts.push_back(std::move(summary));
  }
  // The loop also ends on an error, and then the rows gathered so far are dropped rather than
  // returned as a full list. An empty table ends in SQLITE_DONE and gives Ok with no accounts.
  if (code != SQLITE_DONE) return {statusOf(code)};
  return {StoreStatus::Ok, std::move(accounts)};
}

StoreStatus SqliteStore::removeAccount(AccountId account) {
  Statement remove(db_, "DELETE FROM accounts WHERE id = ?1");
  if (!remove.prepared()) return statusOf(remove.prepareCode());
  remove.bind(1, account);
  if (const StoreStatus status = statusOf(remove.step()); status != StoreStatus::Ok) return status;
  // A DELETE that matches no row still succeeds, so the change count tells the two cases apart. It
  // describes the connection's latest write and must be read before another one runs.
  return sqlite3_changes(db_) > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

}  // namespace kelo::sync
