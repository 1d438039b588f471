// Key management: ids that name one key only, removal that takes the stored
// state with it (against a real SQLite store), and database addresses that
// never show their password.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sodium.h>

#include "key_admin.hpp"
#include "sync_protocol.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelo::sync;

AccountSummary accountWithHashHex(AccountId id, const std::string& hex) {
  AccountSummary account{id, {}, "2026-01-02T03:04:05Z"};
  sodium_hex2bin(account.keyHash.data(), account.keyHash.size(), hex.c_str(), hex.size(), nullptr, nullptr, nullptr);
  return account;
}

TEST(SyncKeyAdmin, AnIdNamesExactlyOneKeyOrNone) {
  const std::vector<AccountSummary> accounts = {
      accountWithHashHex(1, "abcdef0123" + std::string(54, '0')),
      accountWithHashHex(2, "abcdef4567" + std::string(54, '1')),
      accountWithHashHex(3, "0123456789" + std::string(54, '2')),
  };
  struct Case {
    std::string id;
    KeyMatchStatus status;
    AccountId account;
  };
  const Case cases[] = {
      {"abcdef01", KeyMatchStatus::Unique, 1},
      {"ABCDEF45", KeyMatchStatus::Unique, 2},   // any case
      {"012345", KeyMatchStatus::Unique, 3},
      {"abcdef", KeyMatchStatus::Ambiguous, 0},  // the start of two keys' hashes
      {"abcdef99", KeyMatchStatus::NoneMatches, 0},
      {"abcde", KeyMatchStatus::Malformed, 0},   // too short to be safe
      {"abcdefxy", KeyMatchStatus::Malformed, 0},
      {"", KeyMatchStatus::Malformed, 0},
      {std::string(65, 'a'), KeyMatchStatus::Malformed, 0},
  };
  for (const Case& c : cases) {
    const KeyMatch match = matchKeyId(accounts, c.id);
    EXPECT_EQ(match.status, c.status) << c.id;
    if (c.status == KeyMatchStatus::Unique) {
      EXPECT_EQ(match.account, c.account) << c.id;
    }
  }
}

TEST(SyncKeyAdmin, ListShowsIdAndTimeButNeverTheKey) {
  ASSERT_GE(sodium_init(), 0);
  const std::string key = generateSyncKey();
  const AccountSummary account{7, hashSyncKey(key), "2026-01-02T03:04:05Z"};
  const std::string listed = formatKeyList({account});
  EXPECT_EQ(listed, keyIdOf(account.keyHash) + "  2026-01-02T03:04:05Z\n");
  EXPECT_EQ(keyIdOf(account.keyHash).size(), 12u);
  EXPECT_EQ(listed.find(key.substr(0, 8)), std::string::npos);
}

TEST(SyncKeyAdmin, RemovingAKeyTakesItsStateAndLeavesTheOthers) {
  ASSERT_GE(sodium_init(), 0);
  const fs::path dir = fs::temp_directory_path() / ("kelo-sync-keys-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    SyncStore store((dir / "sync.db").string());
    const std::string gone = generateSyncKey();
    const std::string kept = generateSyncKey();
    ASSERT_EQ(store.addAccount(hashSyncKey(gone)), StoreStatus::Ok);
    ASSERT_EQ(store.addAccount(hashSyncKey(kept)), StoreStatus::Ok);
    const AccountId goneId = store.findAccount(hashSyncKey(gone)).value;
    const AccountId keptId = store.findAccount(hashSyncKey(kept)).value;
    const std::string state = R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE"})";
    const std::string tag = store.read(goneId).value.entityTag;
    ASSERT_EQ(store.save(goneId, tag, state).status, StoreStatus::Ok);
    ASSERT_EQ(store.save(keptId, store.read(keptId).value.entityTag, state).status, StoreStatus::Ok);

    const auto listed = store.listAccounts();
    ASSERT_EQ(listed.status, StoreStatus::Ok);
    ASSERT_EQ(listed.value.size(), 2u);
    EXPECT_EQ(listed.value[0].keyHash, hashSyncKey(gone));
    EXPECT_EQ(listed.value[0].createdAt.size(), 20u);  // YYYY-MM-DDTHH:MM:SSZ

    ASSERT_EQ(store.removeAccount(goneId), StoreStatus::Ok);
    EXPECT_EQ(store.removeAccount(goneId), StoreStatus::NotFound);
    EXPECT_EQ(store.findAccount(hashSyncKey(gone)).status, StoreStatus::NotFound);
    EXPECT_EQ(store.read(goneId).status, StoreStatus::NotFound);
    // A save that was checked before the removal finds no account any more.
    EXPECT_EQ(store.save(goneId, tag, state).status, StoreStatus::NotFound);
    EXPECT_EQ(store.read(keptId).value.bytes, state);
    EXPECT_EQ(store.listAccounts().value.size(), 1u);
  }
  fs::remove_all(dir);
}

TEST(SyncKeyAdmin, DatabaseAddressesLoseTheirPasswordInMessages) {
  const std::pair<std::string, std::string> cases[] = {
      {"/var/lib/kelo-sync-server/sync.db", "/var/lib/kelo-sync-server/sync.db"},
      {"postgresql://kelo:s3cr:et@db.example:5432/kelo", "postgresql://kelo:***@db.example:5432/kelo"},
      {"postgres://kelo@db.example/kelo", "postgres://kelo@db.example/kelo"},
      {"postgresql:///kelo?host=/run/pg&password=s3cret&sslmode=require",
       "postgresql:///kelo?host=/run/pg&password=***&sslmode=require"},
      {"postgresql://db.example/kelo?password=s3cret", "postgresql://db.example/kelo?password=***"},
  };
  for (const auto& [address, shown] : cases) {
    EXPECT_EQ(redactedDatabaseAddress(address), shown) << address;
    EXPECT_TRUE(redactedDatabaseAddress(address).find("s3cr") == std::string::npos);
  }
  EXPECT_TRUE(isPostgresAddress("postgresql://x/y"));
  EXPECT_FALSE(isPostgresAddress("sync.db"));
}

}  // namespace
