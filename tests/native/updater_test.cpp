// The updater against a loopback manifest and package server, with packages
// signed by the `minisign` tool: the version rule, the manifest request and
// its failures, the download events, the signature gate, and the two
// operations through the bridge with a fake installer and program.
#include "updater/updater.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/updater_operations.hpp"
#include "loopback_http_server.hpp"
#include "minisign_tool.hpp"
#include "shell_fakes.hpp"
#include "updater/platform_keys.hpp"

namespace kelo::updater {
namespace {

using kelo::testing::LoopbackReply;

// A pre-release, so the cases can lie on both sides of it: later betas and the final 0.3.0 above,
// earlier betas and 0.2.9 below.
constexpr const char* RUNNING = "0.3.0-beta.20";

// GoogleTest builds a new fixture for each test, so keys, server routes and the package start
// afresh. Updaters are made on demand, since each one remembers what its own check found.
class UpdaterLoopback : public ::testing::Test {
 protected:
  // The key pair must exist before testSettings() copies the public key; settings built earlier
  // would carry an empty one.
  void SetUp() override { publicKey = keys.makePair("trusted"); }

  Updater makeUpdater() { return Updater(testSettings()); }

  UpdaterSettings testSettings() {
    UpdaterSettings settings;
    settings.manifestUrl = server.origin("/latest.json");
    settings.currentVersion = RUNNING;
    settings.platformKeys = LINUX_PLATFORM_KEYS;
    settings.signingKeyBase64 = publicKey;
    // Allows plain http next to https, because the manifest comes from the loopback server.
    settings.manifestProtocols = "http,https";
    settings.downloadStallSeconds = 2;
    return settings;
  }

  // Serves a manifest offering `version` with `package` at /pkg.deb, signed
  // with `signature` (by default a valid one).
  void offer(const std::string& version, std::optional<std::string> signature = std::nullopt) {
    // An empty signature is a given value too and is served as it is; only nullopt brings in the
    // valid one. The argument of value_or is evaluated either way, so the "trusted" key must exist
    // on each call.
    const nlohmann::json manifest = {
        {"version", version},
        {"notes", "Fehlerbehebungen"},
        {"pub_date", "2026-12-01T10:00:00Z"},
        {"platforms",
         {{"linux-x86_64-deb",
           {{"url", server.origin("/pkg.deb")}, {"signature", signature.value_or(keys.sign("trusted", package))}}}}}};
    // Setting a route again replaces its reply, which lets a test make several offers in turn.
    server.route("/latest.json", LoopbackReply::respond(200, manifest.dump()));
    server.route("/pkg.deb", LoopbackReply::respond(200, package));
  }

  kelo::testing::MinisignKeys keys;
  std::string publicKey;
  kelo::testing::LoopbackHttpServer server;
  // Eight bytes of archive header and 200,000 of filler make 200,008, enough for the body to
  // arrive in several chunks.
  const std::string package = "!<arch>\n" + std::string(200'000, 'k');
};

// Collects what a download reports. The callbacks capture this object's address, so it must stay
// in place until the download has ended.
struct Recorded {
  std::vector<std::string> events;
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> announced;
  DownloadCallbacks callbacks() {
    return {[this](std::optional<std::uint64_t> length) {
              events.push_back("Started");
              announced = length;
            },
            [this](std::size_t length) {
              // Runs of Progress are stored as one entry, since the number of chunks depends on
              // the transfer; the byte count still adds up every chunk. Reading back() requires an
              // earlier event, so Started has to come first.
              if (events.back() != "Progress") events.push_back("Progress");
              bytes += length;
            },
            [this] { events.push_back("Finished"); }};
  }
};

// Versions compare by semantic version rules: beta.21 beats beta.20, the final 0.3.0 beats any of
// its betas, and beta.3 is older than beta.20 because the numbers are compared as numbers, not as
// text.
TEST_F(UpdaterLoopback, OffersOnlyANewerVersion) {
  const std::pair<const char*, bool> cases[] = {
      {"0.3.0-beta.20", false}, {"0.3.0-beta.21", true}, {"0.3.0", true}, {"0.2.9", false}, {"0.3.0-beta.3", false}};
  for (const auto& [version, offered] : cases) {
    offer(version);
    auto updater = makeUpdater();
    const auto outcome = updater.check(5000);
    // An older or equal version is a normal answer: no offer, but no error either.
    EXPECT_EQ(outcome.error, "") << version;
    EXPECT_EQ(outcome.offer.has_value(), offered) << version;
  }
}

TEST_F(UpdaterLoopback, AsksForJsonAndHandsTheOfferOver) {
  offer("0.3.0");
  auto updater = makeUpdater();
  const auto outcome = updater.check(5000);
  ASSERT_TRUE(outcome.offer);
  const auto json = offerToJson(*outcome.offer);
  EXPECT_EQ(json["version"], "0.3.0");
  EXPECT_EQ(json["currentVersion"], RUNNING);
  EXPECT_EQ(json["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(json["body"], "Fehlerbehebungen");
  // The raw manifest travels along whole, so the page can read parts that have no field of their
  // own.
  EXPECT_EQ(json["rawJson"]["platforms"]["linux-x86_64-deb"]["url"], server.origin("/pkg.deb"));

  const auto requests = server.requests();
  // One request in total: the check reads the manifest and leaves the package alone.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/latest.json");
  // Compares the whole header line, so the spelling and the single space count.
  EXPECT_NE(std::find(requests[0].headerLines.begin(), requests[0].headerLines.end(), "Accept: application/json"),
            requests[0].headerLines.end());
}

// A 204 has no body to parse, so it must be recognised by its status before the manifest is read.
TEST_F(UpdaterLoopback, TreatsNoContentAsNoUpdate) {
  server.route("/latest.json", LoopbackReply::respond(204, ""));
  auto updater = makeUpdater();
  const auto outcome = updater.check(5000);
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.offer);
}

TEST_F(UpdaterLoopback, FailsTheCheckOnEveryBadAnswer) {
  // A well-formed manifest with a newer version, which fails only because it has no package for
  // the Linux keys.
  const nlohmann::json darwinOnly = {
      {"version", "0.3.0"}, {"platforms", {{"darwin-aarch64", {{"url", "https://x.test/a"}, {"signature", "s"}}}}}};
  // The body sent with status 500 offers 9.0.0, so a check that ignored the status would report an
  // update.
  const std::pair<const char*, LoopbackReply> cases[] = {
      {"status 500", LoopbackReply::respond(500, R"({"version":"9.0.0"})")},
      {"status 404", LoopbackReply::respond(404, "")},
      {"status 301 without a target", LoopbackReply::respond(301, "")},
      {"not JSON", LoopbackReply::respond(200, "<html>")},
      {"only darwin-aarch64", LoopbackReply::respond(200, darwinOnly.dump())},
      {"a cut answer", LoopbackReply::headThenClose()},
      {"no answer within the time limit", LoopbackReply::noHead()},
  };
  for (const auto& [what, reply] : cases) {
    server.route("/latest.json", reply);
    auto updater = makeUpdater();
    const auto started = std::chrono::steady_clock::now();
    // The last case never gets a response head, so this limit of 800 ms is what ends the wait.
    const auto outcome = updater.check(800);
    EXPECT_NE(outcome.error, "") << what;
    EXPECT_FALSE(outcome.offer) << what;
    // Far above the 800 ms limit to allow for slow machines, yet low enough to catch a check that
    // ignores it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << what;
  }
}

TEST_F(UpdaterLoopback, DownloadsAndWritesAVerifiedPackage) {
  offer("0.3.0");
  auto updater = makeUpdater();
  // The check has to come first: a download is accepted only for a version that this same updater
  // has found.
  ASSERT_TRUE(updater.check(5000).offer);
  Recorded recorded;
  const auto written = updater.fetchVerifiedPackage("0.3.0", recorded.callbacks());
  ASSERT_EQ(written.error, "");
  EXPECT_EQ(recorded.events, (std::vector<std::string>{"Started", "Progress", "Finished"}));
  // Also fails if no length was announced, because an empty optional equals no number.
  EXPECT_EQ(recorded.announced, package.size());
  EXPECT_EQ(recorded.bytes, package.size());
  EXPECT_TRUE(written.path.ends_with(".deb")) << written.path;
  EXPECT_EQ(kelo::testing::readFile(written.path), package);
  // Masks out the one permission bit in question: other users must not be able to read the
  // package.
  EXPECT_EQ(std::filesystem::status(written.path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  // On success the file belongs to the caller, so the test has to delete it.
  std::filesystem::remove(written.path);
}

TEST_F(UpdaterLoopback, RefusesPackagesWhoseSignatureDoesNotHold) {
  std::string flipped = package;
  // Turns one 'k' (0x6b) into 'K' (0x4b). Index 100 lies in the filler, well past the eight header
  // bytes.
  flipped[100] ^= 0x20;
  // The server sends the unchanged package each time; only the signature differs. In the second
  // case the comma operator creates the "other" pair before signing with it, and the updater never
  // learns that public key.
  const std::pair<const char*, std::string> signatures[] = {
      {"a flipped byte", keys.sign("trusted", flipped)},
      {"another key", (keys.makePair("other"), keys.sign("other", package))},
      {"a truncated signature", keys.sign("trusted", package).substr(0, 100)},
      {"an unsigned package", ""},
  };
  for (const auto& [what, signature] : signatures) {
    offer("0.3.0", signature);
    auto updater = makeUpdater();
    // The check still makes an offer, because the signature is tested only once the package has
    // been downloaded.
    ASSERT_TRUE(updater.check(5000).offer) << what;
    Recorded recorded;
    const auto written = updater.fetchVerifiedPackage("0.3.0", recorded.callbacks());
    EXPECT_NE(written.error, "") << what;
    EXPECT_EQ(written.path, "") << what;
    // The download itself went through; only the check refused it.
    EXPECT_EQ(recorded.events.back(), "Finished") << what;
  }
}

TEST_F(UpdaterLoopback, RefusesAVersionNoCheckFoundAndACutDownload) {
  offer("0.3.0");
  auto updater = makeUpdater();
  Recorded unchecked;
  // This updater has not run a check yet, so it refuses at once; the empty event list shows that
  // no download began.
  EXPECT_NE(updater.fetchVerifiedPackage("0.3.0", unchecked.callbacks()).error, "");
  EXPECT_TRUE(unchecked.events.empty());

  ASSERT_TRUE(updater.check(5000).offer);
  // The check found 0.3.0, so asking for 0.3.1 is refused: the version must match the offer.
  EXPECT_NE(updater.fetchVerifiedPackage("0.3.1", unchecked.callbacks()).error, "");

  // Changed only after the check, so the manifest was read in full and the package transfer is
  // what breaks.
  server.route("/pkg.deb", LoopbackReply::headThenClose());
  Recorded cut;
  const auto written = updater.fetchVerifiedPackage("0.3.0", cut.callbacks());
  EXPECT_NE(written.error, "");
  // Finished stands for a complete body. Started or Progress may have been reported before the
  // cut, so only Finished is ruled out.
  EXPECT_EQ(std::find(cut.events.begin(), cut.events.end(), "Finished"), cut.events.end());

  server.route("/pkg.deb", LoopbackReply::respond(404, "gone"));
  Recorded missing;
  EXPECT_NE(updater.fetchVerifiedPackage("0.3.0", missing.callbacks()).error, "");
  // An error status is caught before Started, so the body "gone" never counts as package data.
  EXPECT_TRUE(missing.events.empty());
}

// --- the two operations through the bridge ---------------------------------

class FakeInstaller : public platform::InstallerLauncher {
 public:
  // Records every attempt, failed ones included. The file is read during the call, so the content
  // is what a real installer would find at that moment. An empty return means started; otherwise
  // the text is the error.
  std::optional<std::string> start(const std::string& command, const std::string& packagePath) override {
    started.emplace_back(command, packagePath);
    if (!failure) packageSeen = kelo::testing::readFile(packagePath);
    return failure;
  }
  std::vector<std::pair<std::string, std::string>> started;
  std::string packageSeen;
  std::optional<std::string> failure;
};

// Adds the bridge and its fakes to the loopback server, so each call runs from the command text to
// the real download.
class UpdaterOperations : public UpdaterLoopback {
 protected:
  void SetUp() override {
    // Must run first, as testSettings() below needs the public key that it creates.
    UpdaterLoopback::SetUp();
    // Both operations share one updater, so the install finds the version that the check
    // remembered. Background jobs and main-thread work run on the spot, so everything has happened
    // by the time dispatch returns. The pointers refer to fixture members.
    app::registerUpdaterOperations(bridge, app::UpdaterWiring{
                                               .updater = std::make_shared<Updater>(testSettings()),
                                               .installerCommand = "/opt/test/install-update",
                                               .runInBackground = [](std::function<void()> job) { job(); },
                                               .postToMainThread = [](std::function<void()> work) { work(); },
                                               .events = &events,
                                               .launcher = &installer,
                                               .lifecycle = &lifecycle,
                                           });
  }

  bridge::BridgeReply call(const std::string& cmd, const nlohmann::json& args) {
    // The callback fills this in by reference, which works because jobs run inline and the reply
    // arrives before dispatch returns. If none comes, the caller gets a failure reading "no
    // reply".
    std::optional<bridge::BridgeReply> reply;
    bridge.dispatch("main", nlohmann::json{{"cmd", cmd}, {"args", args}, {"token", "t"}}.dump(),
                    [&](bridge::BridgeReply r) { reply = std::move(r); });
    return reply.value_or(bridge::BridgeReply::failure("no reply"));
  }

  // Its token must equal the "t" that call() puts into each message.
  bridge::Bridge bridge{"t", [](std::function<void()> work) { work(); }};
  kelo::testing::FakeEvents events;
  FakeInstaller installer;
  kelo::testing::FakeLifecycle lifecycle;
};

TEST_F(UpdaterOperations, CheckAnswersNullOrTheOffer) {
  server.route("/latest.json", LoopbackReply::respond(204, ""));
  // No update is a reply with JSON null, while a failed check further down is a reply that is not
  // ok.
  EXPECT_EQ(call("updater:check", {{"timeoutMs", 8000}}).value, nullptr);
  offer("0.3.0-beta.21");
  const auto reply = call("updater:check", {{"timeoutMs", 8000}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value["version"], "0.3.0-beta.21");
  server.route("/latest.json", LoopbackReply::respond(500, ""));
  EXPECT_FALSE(call("updater:check", {{"timeoutMs", 8000}}).ok);
  EXPECT_FALSE(call("updater:check", {{"timeoutMs", 0}}).ok);
  EXPECT_FALSE(call("updater:check", nlohmann::json::object()).ok);
}

TEST_F(UpdaterOperations, InstallReportsProgressStartsTheInstallerAndEndsTheProgram) {
  offer("0.3.0");
  // Without this check the install would be refused, as InstallRefusesAVersionNoCheckOffered
  // shows.
  ASSERT_TRUE(call("updater:check", {{"timeoutMs", 8000}}).ok);
  const auto reply = call("updater:download_and_install", {{"version", "0.3.0"}});
  ASSERT_TRUE(reply.ok) << reply.error;

  ASSERT_EQ(installer.started.size(), 1u);
  EXPECT_EQ(installer.started[0].first, "/opt/test/install-update");
  EXPECT_EQ(installer.packageSeen, package);
  // The program is asked to end once, with status 0, so that the installer can take over.
  EXPECT_EQ(lifecycle.requested, std::vector<int>{0});

  // At least Started, one Progress and Finished; this also keeps front() and back() below valid.
  ASSERT_GE(events.sent.size(), 3u);
  for (const auto& [name, payload] : events.sent) EXPECT_EQ(name, app::UPDATE_PROGRESS_EVENT);
  EXPECT_EQ(events.sent.front().second, (nlohmann::json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
  EXPECT_EQ(events.sent.back().second, (nlohmann::json{{"event", "Finished"}, {"data", nlohmann::json::object()}}));
  std::uint64_t total = 0;
  // Skips the first and last events. With five events it visits indexes 1 to 3, and their chunk
  // lengths must add up to the full 200,008 bytes.
  for (std::size_t i = 1; i + 1 < events.sent.size(); ++i) {
    EXPECT_EQ(events.sent[i].second["event"], "Progress");
    total += events.sent[i].second["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(total, package.size());
  // After a successful start the package stays on disk for the installer, so the test removes it.
  std::filesystem::remove(installer.started[0].second);
}

TEST_F(UpdaterOperations, ARefusedPackageStartsNothingAndTheProgramRunsOn) {
  // The signature is genuine and made with the trusted key, but over other bytes, so it doesn't
  // fit the package served.
  offer("0.3.0", keys.sign("trusted", "something else"));
  ASSERT_TRUE(call("updater:check", {{"timeoutMs", 8000}}).ok);
  const auto reply = call("updater:download_and_install", {{"version", "0.3.0"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(installer.started.empty());
  EXPECT_TRUE(lifecycle.requested.empty());

  // A later, good attempt is not blocked by the failed one.
  offer("0.3.0");
  ASSERT_TRUE(call("updater:check", {{"timeoutMs", 8000}}).ok);
  EXPECT_TRUE(call("updater:download_and_install", {{"version", "0.3.0"}}).ok);
  // Exactly one start: the refused package never reached the installer, only the good one did.
  ASSERT_EQ(installer.started.size(), 1u);
  std::filesystem::remove(installer.started[0].second);
}

TEST_F(UpdaterOperations, AnInstallerThatCannotStartLeavesNoFileAndTheProgramRunning) {
  offer("0.3.0");
  // Makes the fake refuse to start; the same text must come back as the error of the reply.
  installer.failure = "no such program";
  ASSERT_TRUE(call("updater:check", {{"timeoutMs", 8000}}).ok);
  const auto reply = call("updater:download_and_install", {{"version", "0.3.0"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "no such program");
  // The fake also records failed attempts, which is how the test learns the path it checks next.
  ASSERT_EQ(installer.started.size(), 1u);
  // With no installer to use it, the operation has to delete the package itself.
  EXPECT_FALSE(std::filesystem::exists(installer.started[0].second));
  EXPECT_TRUE(lifecycle.requested.empty());
}

TEST_F(UpdaterOperations, InstallRefusesAVersionNoCheckOffered) {
  EXPECT_FALSE(call("updater:download_and_install", {{"version", "0.3.0"}}).ok);
  // No progress event means that the refusal came before any download.
  EXPECT_TRUE(events.sent.empty());
}

}  // namespace
}  // namespace kelo::updater
