#include "postgres_store.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include <libpq-fe.h>
#include <sodium.h>

#include "entity_tag.hpp"
#include "save_batch.hpp"

namespace kelo::sync {
namespace {

constexpr const char* LOCK_TIMEOUT = "5s";
// A statement that runs longer (a database that hangs) is cancelled and
// answered as Busy rather than holding its thread for good.
constexpr const char* STATEMENT_TIMEOUT = "30s";

// A connection to a database that stops answering is given up after these,
// unless the address sets them itself: the address is read after them, so
// its own values win.
pg_conn* openConnection(const std::string& address) {
  const char* const keywords[] = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                                  "keepalives_count", "tcp_user_timeout", "dbname", nullptr};
  const char* const values[] = {"10", "1", "30", "10", "3", "30000", address.c_str(), nullptr};
  return PQconnectdbParams(keywords, values, 1);
}

// Created once per database; the advisory lock keeps two processes that
// start together from racing on the catalogue.
constexpr const char* SCHEMA = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(4242017);
CREATE TABLE IF NOT EXISTS kelo_sync_accounts (
  id         BIGINT      GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  key_hash   BYTEA       NOT NULL UNIQUE,
  created_at TIMESTAMPTZ NOT NULL DEFAULT now(),
  revision   BIGINT      NOT NULL,
  state      BYTEA       NOT NULL,
  etag       TEXT        NOT NULL
);
COMMIT;
)sql";

struct PreparedStatement {
  const char* name;
  const char* sql;
};

// The state is kept as bytes, not text, so the database's own encoding never
// changes or refuses a saved document.
constexpr std::array STATEMENTS = {
    PreparedStatement{"add", "INSERT INTO kelo_sync_accounts (key_hash, revision, state, etag) "
                             "VALUES ($1, 0, 'null'::bytea, $2)"},
    PreparedStatement{"find", "SELECT id, key_hash FROM kelo_sync_accounts WHERE key_hash = $1"},
    PreparedStatement{"read", "SELECT state, etag FROM kelo_sync_accounts WHERE id = $1"},
    PreparedStatement{"lock", "SELECT revision, etag FROM kelo_sync_accounts WHERE id = $1 FOR UPDATE"},
    PreparedStatement{"write", "UPDATE kelo_sync_accounts SET revision = $1, state = $2, etag = $3 WHERE id = $4"},
    PreparedStatement{"list", "SELECT id, key_hash, to_char(created_at AT TIME ZONE 'UTC', "
                              "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM kelo_sync_accounts ORDER BY id"},
    PreparedStatement{"remove", "DELETE FROM kelo_sync_accounts WHERE id = $1"},
};

// One result, cleared on every path out.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  bool ok() const {
    const ExecStatusType status = PQresultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  // Lock waits that ran out, deadlocks and serialisation failures are worth
  // a retry by the device; everything else is a failure.
  StoreStatus status() const {
    if (ok()) return StoreStatus::Ok;
    const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state ? state : "";
    if (code == "55P03" || code == "40P01" || code == "40001" || code == "57014") return StoreStatus::Busy;
    return StoreStatus::Failed;
  }
  int rows() const { return PQntuples(result_); }
  std::string_view bytes(int row, int column) const {
    return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
  }
  // BIGINT in binary form: eight bytes, most significant first.
  std::int64_t integer(int row, int column) const {
    const std::string_view raw = bytes(row, column);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < raw.size() && i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(raw[i]);
    return static_cast<std::int64_t>(value);
  }
  const char* command() const { return PQcmdTuples(result_); }

 private:
  PGresult* result_;
};

// The values of one statement: integers as text, everything else as bytes.
class Values {
 public:
  Values& integer(std::int64_t value) {
    texts_[count_] = std::to_string(value);
    return add(texts_[count_].data(), static_cast<int>(texts_[count_].size()), 0);
  }
  Values& bytes(std::string_view value) { return add(value.data(), static_cast<int>(value.size()), 1); }
  Values& bytes(const KeyHash& hash) { return bytes({reinterpret_cast<const char*>(hash.data()), hash.size()}); }

  // Runs a prepared statement and asks for every column in binary form.
  PGresult* run(pg_conn* conn, const char* statement) const {
    return PQexecPrepared(conn, statement, count_, values_.data(), lengths_.data(), formats_.data(), 1);
  }

 private:
  static constexpr int MAX = 4;
  Values& add(const char* data, int length, int format) {
    values_[count_] = data;
    lengths_[count_] = length;
    formats_[count_] = format;
    ++count_;
    return *this;
  }
  std::array<std::string, MAX> texts_{};
  std::array<const char*, MAX> values_{};
  std::array<int, MAX> lengths_{};
  std::array<int, MAX> formats_{};
  int count_ = 0;
};

std::string trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A transaction that has begun: rolled back unless it was committed.
class Transaction {
 public:
  explicit Transaction(pg_conn* conn) : conn_(conn) {}
  ~Transaction() {
    if (open_) PQclear(PQexec(conn_, "ROLLBACK"));
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // With synchronous_commit on, COMMIT answers once the commit is flushed.
  StoreStatus commit() {
    const StoreStatus status = Result(PQexec(conn_, "COMMIT")).status();
    open_ = false;  // a failed COMMIT has ended the transaction as well
    return status;
  }

 private:
  pg_conn* conn_;
  bool open_ = true;
};

}  // namespace

PostgresStore::PostgresStore(std::string address) : address_(std::move(address)) {
  // The table first, on a connection of its own: statements are prepared
  // against it.
  pg_conn* setup = openConnection(address_);
  bool ready = PQstatus(setup) == CONNECTION_OK;
  if (ready) {
    PQsetNoticeProcessor(setup, [](void*, const char*) {}, nullptr);
    ready = Result(PQexec(setup, SCHEMA)).ok();
  }
  if (!ready) lastError_ = trimmed(PQerrorMessage(setup));
  PQfinish(setup);
  if (ready && connect()) return;
  throw std::runtime_error("cannot use " + redactedDatabaseAddress(address_) + ": " + lastError_);
}

PostgresStore::~PostgresStore() { PQfinish(conn_); }

pg_conn* PostgresStore::connect() {
  PQfinish(conn_);
  conn_ = openConnection(address_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    lastError_ = trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    return nullptr;
  }
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // The durability promise holds whatever the database's own default is.
  const std::string settings = std::string("SET synchronous_commit TO on; SET lock_timeout TO '") + LOCK_TIMEOUT +
                               "'; SET statement_timeout TO '" + STATEMENT_TIMEOUT + "'";
  bool ready = Result(PQexec(conn_, settings.c_str())).ok();
  for (const PreparedStatement& statement : STATEMENTS) {
    if (!ready) break;
    ready = Result(PQprepare(conn_, statement.name, statement.sql, 0, nullptr)).ok();
  }
  if (!ready) {
    lastError_ = trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
  }
  return conn_;
}

pg_conn* PostgresStore::connection() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return conn_;
  return connect();
}

PGresult* PostgresStore::runStandalone(const std::function<PGresult*(pg_conn*)>& run) {
  pg_conn* conn = connection();
  if (!conn) return nullptr;
  PGresult* result = run(conn);
  if (PQresultStatus(result) != PGRES_FATAL_ERROR || PQstatus(conn) != CONNECTION_BAD) return result;
  PQclear(result);
  conn = connect();
  return conn ? run(conn) : nullptr;
}

StoreStatus PostgresStore::addAccount(const KeyHash& keyHash) {
  const std::string tag = makeEntityTag(0, "null");
  return Result(runStandalone([&](pg_conn* conn) { return Values().bytes(keyHash).bytes(tag).run(conn, "add"); })).status();
}

StoreResult<AccountId> PostgresStore::findAccount(const KeyHash& keyHash) {
  Result found(runStandalone([&](pg_conn* conn) { return Values().bytes(keyHash).run(conn, "find"); }));
  if (!found.ok()) return {found.status()};
  if (found.rows() == 0) return {StoreStatus::NotFound};
  // The index found the row by its hash; the final word is a comparison whose
  // time does not depend on where the bytes differ.
  const std::string_view stored = found.bytes(0, 1);
  if (stored.size() != keyHash.size() || sodium_memcmp(stored.data(), keyHash.data(), keyHash.size()) != 0) {
    return {StoreStatus::NotFound};
  }
  return {StoreStatus::Ok, found.integer(0, 0)};
}

StoreResult<StoredState> PostgresStore::read(AccountId account) {
  Result found(runStandalone([&](pg_conn* conn) { return Values().integer(account).run(conn, "read"); }));
  if (!found.ok()) return {found.status()};
  if (found.rows() == 0) return {StoreStatus::NotFound};
  return {StoreStatus::Ok, StoredState{std::string(found.bytes(0, 0)), std::string(found.bytes(0, 1))}};
}

std::vector<StoreResult<StoredState>> PostgresStore::saveAll(std::span<const SaveRequest> requests) {
  std::vector<StoreResult<StoredState>> results(requests.size());
  const auto failAll = [&](StoreStatus status) {
    for (auto& result : results) result = {status};
    return std::move(results);
  };
  // BEGIN alone may be sent again on a fresh connection: nothing of the
  // transaction has happened yet.
  if (const StoreStatus status = Result(runStandalone([](pg_conn* conn) { return PQexec(conn, "BEGIN"); })).status();
      status != StoreStatus::Ok) {
    return failAll(status);
  }
  pg_conn* conn = conn_;

  const auto lookup = [&](AccountId account) -> StoreResult<StoredTag> {
    Result locked(Values().integer(account).run(conn, "lock"));
    if (!locked.ok()) return {locked.status()};
    if (locked.rows() == 0) return {StoreStatus::NotFound};
    return {StoreStatus::Ok, StoredTag{locked.integer(0, 0), std::string(locked.bytes(0, 1))}};
  };
  const auto write = [&](AccountId account, std::int64_t revision, const StoredState& state) {
    return Result(Values().integer(revision).bytes(state.bytes).bytes(state.entityTag).integer(account).run(conn, "write"))
        .status();
  };

  Transaction transaction(conn);
  std::vector<AccountId> accounts;
  for (const SaveRequest& request : requests) accounts.push_back(request.account);
  std::sort(accounts.begin(), accounts.end());
  accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
  for (AccountId account : accounts) {
    const StoreStatus locked = lookup(account).status;
    if (locked != StoreStatus::Ok && locked != StoreStatus::NotFound) return failAll(locked);
  }
  if (const StoreStatus status = applySaves(requests, results, lookup, write); status != StoreStatus::Ok) {
    return failAll(status);
  }
  if (const StoreStatus status = transaction.commit(); status != StoreStatus::Ok) return failAll(status);
  return results;
}

StoreResult<std::vector<AccountSummary>> PostgresStore::listAccounts() {
  Result listed(runStandalone([](pg_conn* conn) { return Values().run(conn, "list"); }));
  if (!listed.ok()) return {listed.status()};
  std::vector<AccountSummary> accounts;
  for (int row = 0; row < listed.rows(); ++row) {
    AccountSummary summary{listed.integer(row, 0), {}, std::string(listed.bytes(row, 2))};
    const std::string_view hash = listed.bytes(row, 1);
    std::copy_n(hash.begin(), std::min(hash.size(), summary.keyHash.size()), summary.keyHash.begin());
    accounts.push_back(std::move(summary));
  }
  return {StoreStatus::Ok, std::move(accounts)};
}

StoreStatus PostgresStore::removeAccount(AccountId account) {
  Result removed(runStandalone([&](pg_conn* conn) { return Values().integer(account).run(conn, "remove"); }));
  if (!removed.ok()) return removed.status();
  return std::string_view(removed.command()) == "0" ? StoreStatus::NotFound : StoreStatus::Ok;
}

}  // namespace kelo::sync
