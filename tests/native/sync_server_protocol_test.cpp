// The protocol's answers, against a real SQLite store in a temporary folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include "sync_protocol.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelo::sync;

const std::string SNAPSHOT_A = R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE"})";
const std::string SNAPSHOT_B = R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"AT"})";
constexpr std::size_t MAX_BODY = 4096;

std::string headerOf(const SyncResponse& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

class SyncProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    dir_ = fs::temp_directory_path() / ("kelo-sync-protocol-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = std::make_unique<SyncStore>((dir_ / "sync.db").string());
    key_ = generateSyncKey();
    ASSERT_EQ(store_->addAccount(hashSyncKey(key_)), StoreStatus::Ok);
  }
  void TearDown() override {
    store_.reset();
    fs::remove_all(dir_);
  }

  std::string bearer(const std::string& key) { return "Bearer " + key; }

  SyncResponse get(const std::string& key) {
    const std::string auth = bearer(key);
    return answerSyncRequest(*store_, {.method = "GET", .path = SYNC_PATH, .authorization = auth}, MAX_BODY);
  }
  SyncResponse put(const std::string& key, std::optional<std::string> ifMatch, const std::string& body) {
    const std::string auth = bearer(key);
    SyncRequest request{.method = "PUT", .path = SYNC_PATH, .authorization = auth, .body = body};
    if (ifMatch) request.ifMatch = *ifMatch;
    return answerSyncRequest(*store_, request, MAX_BODY);
  }

  fs::path dir_;
  std::unique_ptr<SyncStore> store_;
  std::string key_;
};

TEST_F(SyncProtocolTest, NullWithATagThenSavesThatEachGetANewTag) {
  const SyncResponse empty = get(key_);
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "null");
  const std::string firstTag = headerOf(empty, "ETag");
  ASSERT_FALSE(firstTag.empty());
  EXPECT_EQ(headerOf(empty, "Access-Control-Expose-Headers"), "ETag");

  const SyncResponse saved = put(key_, firstTag, SNAPSHOT_A);
  EXPECT_EQ(saved.status, 200);
  EXPECT_EQ(saved.body, SNAPSHOT_A);
  const std::string secondTag = headerOf(saved, "ETag");
  EXPECT_NE(secondTag, firstTag);

  const SyncResponse fetched = get(key_);
  EXPECT_EQ(fetched.body, SNAPSHOT_A);
  EXPECT_EQ(headerOf(fetched, "ETag"), secondTag);

  // The same bytes saved again still move the tag on, so a device holding
  // the older tag cannot save over the newer revision.
  const SyncResponse again = put(key_, secondTag, SNAPSHOT_A);
  EXPECT_EQ(again.status, 200);
  EXPECT_NE(headerOf(again, "ETag"), secondTag);
  EXPECT_EQ(put(key_, secondTag, SNAPSHOT_B).status, 412);
}

TEST_F(SyncProtocolTest, RefusedSavesStoreNothing) {
  const std::string tag = headerOf(get(key_), "ETag");
  const struct {
    const char* name;
    std::optional<std::string> ifMatch;
    std::string body;
    int status;
  } cases[] = {
      {"no If-Match", std::nullopt, SNAPSHOT_A, 412},
      {"a stale tag", "\"r7-0\"", SNAPSHOT_A, 412},
      {"If-Match *", "*", SNAPSHOT_A, 412},
      {"the weak form of the tag", "W/" + tag, SNAPSHOT_A, 412},
      {"a body over the limit", tag, std::string(MAX_BODY + 1, ' '), 413},
      {"not JSON", tag, "{version:1}", 422},
      {"null", tag, "null", 422},
      {"a snapshot with a lower-case region", tag, R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"de"})",
       422},
  };
  for (const auto& c : cases) {
    const SyncResponse response = put(key_, c.ifMatch, c.body);
    EXPECT_EQ(response.status, c.status) << c.name;
    EXPECT_TRUE(nlohmann::json::parse(response.body).contains("error")) << c.name;
    EXPECT_EQ(headerOf(response, "ETag"), "") << c.name;
  }
  const SyncResponse after = get(key_);
  EXPECT_EQ(after.body, "null");
  EXPECT_EQ(headerOf(after, "ETag"), tag);
}

TEST_F(SyncProtocolTest, WrongOrMissingKeysAreRefusedAlike) {
  const std::string other = generateSyncKey();
  const struct {
    const char* name;
    std::optional<std::string> authorization;
  } cases[] = {
      {"no header", std::nullopt},
      {"an unknown key", "Bearer " + other},
      {"the key with another scheme", "Basic " + key_},
      {"the key alone", key_},
      {"an empty key", "Bearer "},
      {"the key cut short", "Bearer " + key_.substr(0, key_.size() - 1)},
  };
  std::string firstBody;
  for (const auto& c : cases) {
    SyncRequest request{.method = "GET", .path = SYNC_PATH};
    if (c.authorization) request.authorization = *c.authorization;
    const SyncResponse response = answerSyncRequest(*store_, request, MAX_BODY);
    EXPECT_EQ(response.status, 401) << c.name;
    EXPECT_EQ(response.keyCheck, KeyCheck::Refused) << c.name;
    if (firstBody.empty()) firstBody = response.body;
    EXPECT_EQ(response.body, firstBody) << c.name << ": every refusal reads the same";
  }
  EXPECT_EQ(answerSyncRequest(*store_, {.method = "GET", .path = SYNC_PATH, .authorization = "bearer " + key_}, MAX_BODY)
                .keyCheck,
            KeyCheck::Accepted)
      << "the scheme name is case-insensitive";
}

TEST_F(SyncProtocolTest, EachKeyHasItsOwnState) {
  const std::string second = generateSyncKey();
  ASSERT_EQ(store_->addAccount(hashSyncKey(second)), StoreStatus::Ok);
  ASSERT_EQ(put(key_, headerOf(get(key_), "ETag"), SNAPSHOT_A).status, 200);
  EXPECT_EQ(get(second).body, "null");
  ASSERT_EQ(put(second, headerOf(get(second), "ETag"), SNAPSHOT_B).status, 200);
  EXPECT_EQ(get(key_).body, SNAPSHOT_A);
}

TEST_F(SyncProtocolTest, SavesSharingOneCommitKeepTheirOrderAndTheirTags) {
  const std::string second = generateSyncKey();
  ASSERT_EQ(store_->addAccount(hashSyncKey(second)), StoreStatus::Ok);
  const AccountId first = store_->findAccount(hashSyncKey(key_)).value;
  const AccountId other = store_->findAccount(hashSyncKey(second)).value;
  const std::string tag = headerOf(get(key_), "ETag");
  const std::string otherTag = headerOf(get(second), "ETag");

  const SaveRequest batch[] = {
      {first, tag, SNAPSHOT_A},
      {first, tag, SNAPSHOT_B},  // same tag as the save before it: stale by then
      {other, otherTag, SNAPSHOT_B},
  };
  const auto results = store_->saveAll(batch);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].status, StoreStatus::Ok);
  EXPECT_EQ(results[1].status, StoreStatus::TagMismatch);
  EXPECT_EQ(results[2].status, StoreStatus::Ok);
  EXPECT_EQ(answerSave(results[1]).status, 412);

  const SyncResponse stored = get(key_);
  EXPECT_EQ(stored.body, SNAPSHOT_A);
  EXPECT_EQ(headerOf(stored, "ETag"), results[0].value.entityTag);
  EXPECT_EQ(get(second).body, SNAPSHOT_B);
}

TEST_F(SyncProtocolTest, ASaveThatCannotCommitAnswers503AndKeepsTheState) {
  const std::string tag = headerOf(put(key_, headerOf(get(key_), "ETag"), SNAPSHOT_A), "ETag");
  // Another process (add-key, a backup) holds the write lock past the wait.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "sync.db").string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const SyncResponse refused = put(key_, tag, SNAPSHOT_B);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(headerOf(refused, "Retry-After"), "1");
  const SyncResponse after = get(key_);
  EXPECT_EQ(after.body, SNAPSHOT_A);
  EXPECT_EQ(headerOf(after, "ETag"), tag);
  EXPECT_EQ(put(key_, tag, SNAPSHOT_B).status, 200);
}

TEST_F(SyncProtocolTest, RoutesOtherPathsAndMethodsAndAnswersThePreflight) {
  const std::string auth = bearer(key_);
  EXPECT_EQ(answerSyncRequest(*store_, {.method = "GET", .path = "/api/sync/", .authorization = auth}, MAX_BODY).status,
            404);
  EXPECT_EQ(answerSyncRequest(*store_, {.method = "GET", .path = "/", .authorization = auth}, MAX_BODY).status, 404);
  for (const char* method : {"POST", "DELETE", "PATCH", "HEAD"}) {
    const SyncResponse response =
        answerSyncRequest(*store_, {.method = method, .path = SYNC_PATH, .authorization = auth}, MAX_BODY);
    EXPECT_EQ(response.status, 405) << method;
    EXPECT_EQ(headerOf(response, "Allow"), "GET, PUT, OPTIONS");
  }
  const SyncResponse preflight = answerSyncRequest(*store_, {.method = "OPTIONS", .path = SYNC_PATH}, MAX_BODY);
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.keyCheck, KeyCheck::NotChecked);
  EXPECT_NE(headerOf(preflight, "Access-Control-Allow-Headers").find("If-Match"), std::string::npos);
  EXPECT_NE(headerOf(preflight, "Access-Control-Allow-Methods").find("PUT"), std::string::npos);
}

// The head alone settles a wrong key before any body size is looked at, so
// a keyless peer learns nothing and sends nothing more; a keyed save whose
// announced body is too large is refused before it is read.
TEST_F(SyncProtocolTest, TheHeadSettlesKeysAndAnnouncedSizesBeforeTheBody) {
  const std::string good = bearer(key_);
  const std::string bad = bearer(generateSyncKey());
  const struct {
    const char* name;
    const char* method;
    std::string authorization;
    std::optional<std::uint64_t> announcedBytes;
    std::optional<int> status;  // nothing: the body is to be read
    KeyCheck keyCheck;
  } cases[] = {
      {"a wrong key with a huge body", "PUT", bad, 1ULL << 40, 401, KeyCheck::Refused},
      {"the key with a body over the limit", "PUT", good, MAX_BODY + 1, 413, KeyCheck::Accepted},
      {"the key with a body at the limit", "PUT", good, MAX_BODY, std::nullopt, KeyCheck::Accepted},
      {"the key with a chunked body", "PUT", good, std::nullopt, std::nullopt, KeyCheck::Accepted},
      {"a fetch with the key", "GET", good, std::nullopt, std::nullopt, KeyCheck::Accepted},
  };
  for (const auto& c : cases) {
    const HeadDecision head = decideSyncHead(
        *store_, {.method = c.method, .path = SYNC_PATH, .authorization = c.authorization, .announcedBodyBytes = c.announcedBytes},
        MAX_BODY);
    ASSERT_EQ(head.response.has_value(), c.status.has_value()) << c.name;
    if (c.status) {
      EXPECT_EQ(head.response->status, *c.status) << c.name;
      EXPECT_EQ(head.response->keyCheck, c.keyCheck) << c.name;
    }
  }
}

}  // namespace
