// The updater's two HTTP requests over libcurl: the manifest (one GET with a
// total time limit) and the package (streamed, chunk by chunk). Called on
// worker threads; each call has its own handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelo::updater {

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// Either the answer or why there is none (unreachable, time limit, too big).
struct FetchOutcome {
  std::optional<HttpAnswer> answer;
  std::string error;
};

struct FetchRules {
  // Schemes curl may use, also after redirects: "https" or "http,https".
  const char* protocols = "https";
  std::size_t maxBodyBytes = 0;
};

// GET with "Accept: application/json", ended after `timeoutMs` in total.
FetchOutcome fetchManifest(const std::string& url, long timeoutMs, const FetchRules& rules);

struct DownloadCallbacks {
  // Once, when the answer's head has arrived with a 2xx status; the length
  // when the server announced one.
  std::function<void(std::optional<std::uint64_t> contentLength)> onStarted;
  // Once per received chunk.
  std::function<void(std::size_t chunkLength)> onChunk;
  // Once, when the whole package has arrived.
  std::function<void()> onFinished;
};

// The whole package, or the error (non-2xx status, cut connection, a stall
// of `stallSeconds`, more than `rules.maxBodyBytes`). A download has no
// total time limit: packages may be large and connections slow.
FetchOutcome downloadPackage(const std::string& url, const FetchRules& rules, long stallSeconds,
                             const DownloadCallbacks& callbacks);

}  // namespace kelo::updater
