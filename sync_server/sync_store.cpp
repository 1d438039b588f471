#include "sync_store.hpp"

#include "postgres_store.hpp"
#include "sqlite_store.hpp"

namespace kelo::sync {

bool isPostgresAddress(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::string redactedDatabaseAddress(std::string_view database) {
  std::string text(database);
  if (!isPostgresAddress(text)) return text;
  // "scheme://user:password@host…": the password sits between the first ':'
  // after the scheme and the last '@' before the path.
  const std::size_t authority = text.find("://") + 3;
  const std::size_t authorityEnd = std::min(text.find_first_of("/?", authority), text.size());
  const std::size_t at = text.rfind('@', authorityEnd);
  if (at != std::string::npos && at >= authority) {
    const std::size_t colon = text.find(':', authority);
    if (colon < at) text.replace(colon + 1, at - colon - 1, "***");
  }
  // "…?password=…&…" in the query.
  for (std::size_t at = text.find("password="); at != std::string::npos; at = text.find("password=", at + 1)) {
    if (at == 0 || (text[at - 1] != '?' && text[at - 1] != '&')) continue;
    const std::size_t start = at + 9;
    const std::size_t end = std::min(text.find('&', start), text.size());
    text.replace(start, end - start, "***");
  }
  return text;
}

namespace {

std::unique_ptr<StoreBackend> openBackend(const std::string& database) {
  if (isPostgresAddress(database)) return std::make_unique<PostgresStore>(database);
  return std::make_unique<SqliteStore>(database);
}

}  // namespace

SyncStore::SyncStore(const std::string& database) : backend_(openBackend(database)) {}

SyncStore::~SyncStore() = default;

StoreStatus SyncStore::addAccount(const KeyHash& keyHash) { return backend_->addAccount(keyHash); }

StoreResult<AccountId> SyncStore::findAccount(const KeyHash& keyHash) { return backend_->findAccount(keyHash); }

StoreResult<StoredState> SyncStore::read(AccountId account) { return backend_->read(account); }

StoreResult<StoredState> SyncStore::save(AccountId account, std::string_view ifMatch, std::string_view bytes) {
  const SaveRequest request{account, std::string(ifMatch), std::string(bytes)};
  return std::move(saveAll({&request, 1}).front());
}

std::vector<StoreResult<StoredState>> SyncStore::saveAll(std::span<const SaveRequest> requests) {
  return backend_->saveAll(requests);
}

StoreResult<std::vector<AccountSummary>> SyncStore::listAccounts() { return backend_->listAccounts(); }

StoreStatus SyncStore::removeAccount(AccountId account) { return backend_->removeAccount(account); }

}  // namespace kelo::sync
