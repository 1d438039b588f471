// A small threaded HTTP/1.1 server on 127.0.0.1 for tests and benchmarks.
// It records every request (raw header lines in order, body) and answers by
// path prefix: a status with a body, the request body echoed back, a head
// followed by a stall or a cut connection, or no head at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelo::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::string> headerLines;  // "Name: value", in arrival order
  std::string body;
};

struct LoopbackReply {
  enum class Kind { Respond, EchoBody, HeadThenStall, HeadThenTrickle, HeadThenClose, NoHead };

  Kind kind = Kind::EchoBody;
  int status = 200;
  std::string body;
  std::vector<std::string> extraHeaderLines;
  int delayBeforeHeadMs = 0;

  static LoopbackReply respond(int status, std::string body, std::vector<std::string> extraHeaderLines = {});
  // 200 whose body is the request's body, so each caller can be told apart.
  static LoopbackReply echoBody();
  // A 200 head announcing more bytes than follow, then silence until the
  // client gives up or the server stops.
  static LoopbackReply headThenStall();
  // A 200 head, then one body byte every half second, never finishing.
  static LoopbackReply headThenTrickle();
  // A 200 head announcing more bytes than follow, then the connection closes.
  static LoopbackReply headThenClose();
  // Reads the request and never answers.
  static LoopbackReply noHead();

  LoopbackReply delayedBy(int delayMs) &&;

 private:
  static LoopbackReply ofKind(Kind kind);
};

class LoopbackHttpServer {
 public:
  // Listens on 127.0.0.1 on a free port; throws std::runtime_error on failure.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `pathPrefix`.
  std::string origin(std::string_view pathPrefix = "") const;

  // Requests whose path starts with `pathPrefix` get `reply`; the longest
  // matching prefix wins; unmatched paths get LoopbackReply::echoBody().
  void route(std::string pathPrefix, LoopbackReply reply);

  std::vector<RecordedRequest> requests() const;
  void clearRequests();

  // Ends every connection, stalled ones included, and joins all threads.
  void stop();

 private:
  void acceptLoop();
  void serveConnection(int socketFd);
  LoopbackReply replyFor(std::string_view target) const;
  // Waits until `socketFd` is readable; false once the server stops.
  bool waitReadable(int socketFd) const;
  void holdUntilClosedOrStopped(int socketFd) const;
  void trickleUntilClosedOrStopped(int socketFd) const;

  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};  // the write end closes on stop, waking every poll
  std::uint16_t port_ = 0;
  std::atomic<bool> stopped_{false};

  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, LoopbackReply>> routes_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> connectionThreads_;
  std::thread acceptThread_;
};

}  // namespace kelo::testing
