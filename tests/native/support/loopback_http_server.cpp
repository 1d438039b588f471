#include "loopback_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace kelo::testing {
namespace {

constexpr std::string_view HEAD_END = "\r\n\r\n";

std::string reasonFor(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

bool sendAll(int socketFd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send() may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
    // turns a closed connection into a false result; without it SIGPIPE would end the whole test
    // process.
    const ssize_t sent = ::send(socketFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters, as std::tolower is undefined for the negative values a
  // plain char can have.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<size_t> contentLengthOf(const std::vector<std::string>& headerLines) {
  for (const std::string& line : headerLines) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || lowerCase(line.substr(0, colon)) != "content-length") continue;
    // stoul skips the space after the colon: "Content-Length: 12" gives 12. The first matching
    // line decides.
    return static_cast<size_t>(std::stoul(line.substr(colon + 1)));
  }
  return std::nullopt;
}

}  // namespace

LoopbackReply LoopbackReply::respond(int status, std::string body, std::vector<std::string> extraHeaderLines) {
  LoopbackReply reply;
  reply.kind = Kind::Respond;
  reply.status = status;
  reply.body = std::move(body);
  reply.extraHeaderLines = std::move(extraHeaderLines);
  return reply;
}

LoopbackReply LoopbackReply::ofKind(Kind kind) {
  LoopbackReply reply;
  reply.kind = kind;
  return reply;
}

LoopbackReply LoopbackReply::echoBody() { return LoopbackReply{}; }

LoopbackReply LoopbackReply::headThenStall() { return ofKind(Kind::HeadThenStall); }

LoopbackReply LoopbackReply::headThenTrickle() { return ofKind(Kind::HeadThenTrickle); }

LoopbackReply LoopbackReply::headThenClose() { return ofKind(Kind::HeadThenClose); }

LoopbackReply LoopbackReply::noHead() { return ofKind(Kind::NoHead); }

// Can be called on a temporary, as in respond(200, "x").delayedBy(50), and passes its contents on
// by move.
LoopbackReply LoopbackReply::delayedBy(int delayMs) && {
  delayBeforeHeadMs = delayMs;
  return std::move(*this);
}

LoopbackHttpServer::LoopbackHttpServer() {
  if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname() reads back below for origin().
  address.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 128) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because the loop uses the listening socket and the stop pipe. Connections made
  // before it runs wait in the listen queue.
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

std::string LoopbackHttpServer::origin(std::string_view pathPrefix) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathPrefix);
}

void LoopbackHttpServer::route(std::string pathPrefix, LoopbackReply reply) {
  std::lock_guard lock(mutex_);
  routes_.emplace_back(std::move(pathPrefix), std::move(reply));
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void LoopbackHttpServer::stop() {
  // Lets the first call through and no other, so the destructor after an explicit stop() does not
  // close or join twice.
  if (stopped_.exchange(true)) return;
  ::close(stopPipe_[1]);
  // Joined before the list is taken, so that no connection thread can be added afterwards. The
  // descriptors the threads poll are closed last.
  acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Taken under the lock but joined outside it: connection threads lock mutex_ themselves, so
    // joining them while holding it could deadlock.
    threads.swap(connectionThreads_);
  }
  for (std::thread& thread : threads) thread.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
}

// Waits without a time limit for data or for stop(). False means that the caller should give up,
// because of a stop or a failed poll.
bool LoopbackHttpServer::waitReadable(int socketFd) const {
  pollfd fds[2] = {{socketFd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) return false;
    // Checked before the socket, so a client that keeps sending cannot hold up stop().
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

void LoopbackHttpServer::holdUntilClosedOrStopped(int socketFd) const {
  char scratch[4096];
  while (waitReadable(socketFd)) {
    // What the client sends is discarded; reading it is how its closing is noticed, as recv() then
    // returns 0.
    if (::recv(socketFd, scratch, sizeof scratch, 0) <= 0) return;
  }
}

void LoopbackHttpServer::trickleUntilClosedOrStopped(int socketFd) const {
  constexpr int TRICKLE_INTERVAL_MS = 500;
  pollfd stopFd{stopPipe_[0], POLLIN, 0};
  // The poll serves as a sleep that stop() can cut short: 0 means that 500 ms passed, and one more
  // space is sent. At two bytes a second the promised 100000 bytes stay far off, while a client
  // waiting for silence keeps seeing data.
  while (::poll(&stopFd, 1, TRICKLE_INTERVAL_MS) == 0) {
    if (!sendAll(socketFd, " ")) return;
  }
}

void LoopbackHttpServer::acceptLoop() {
  while (waitReadable(listenFd_)) {
    const int socketFd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socketFd < 0) continue;
    const int noDelay = 1;
    ::setsockopt(socketFd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // Held while the thread is started and listed. Finished threads stay in the list too, until
    // stop() joins them.
    std::lock_guard lock(mutex_);
    connectionThreads_.emplace_back([this, socketFd] {
      serveConnection(socketFd);
      ::close(socketFd);
    });
  }
}

LoopbackReply LoopbackHttpServer::replyFor(std::string_view target) const {
  // Without a '?' find() returns npos, and substr() then keeps the whole target.
  const std::string_view path = target.substr(0, target.find('?'));
  std::lock_guard lock(mutex_);
  const LoopbackReply* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, reply] : routes_) {
    // The longest matching prefix wins: with routes "/a" and "/a/b", the path "/a/b/c" gets the
    // second. Because of >=, a later route with the same prefix replaces an earlier one, so a test
    // can change a reply midway.
    if (path.starts_with(prefix) && (best == nullptr || prefix.size() >= bestLength)) {
      best = &reply;
      bestLength = prefix.size();
    }
  }
  // Returns a copy, so the reply can be sent after the lock is released, even if route() moves the
  // list meanwhile.
  return best != nullptr ? *best : LoopbackReply::echoBody();
}

void LoopbackHttpServer::serveConnection(int socketFd) {
  std::string buffer;
  char chunk[16384];
  // One request per iteration; the connection is kept alive between them.
  for (;;) {
    size_t headEnd;
    // Searched before reading, since the last recv() may already have brought in the next request.
    while ((headEnd = buffer.find(HEAD_END)) == std::string::npos) {
      if (!waitReadable(socketFd)) return;
      const ssize_t received = ::recv(socketFd, chunk, sizeof chunk, 0);
      if (received <= 0) return;
      buffer.append(chunk, static_cast<size_t>(received));
    }
    RecordedRequest request;
    std::vector<std::string> lines;
    // For "GET / HTTP/1.1", CR LF, "Host: x" and the blank line, headEnd is 23. The first line
    // ends at 14 and the next starts at 16; it ends at 23, which moves start to 25 and ends the
    // loop.
    for (size_t start = 0; start < headEnd;) {
      const size_t end = buffer.find("\r\n", start);
      lines.push_back(buffer.substr(start, std::min(end, headEnd) - start));
      start = std::min(end, headEnd) + 2;
    }
    if (lines.empty()) return;
    const std::string& requestLine = lines.front();
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 10 - 3 - 1 = 6
    // characters from position 4.
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.headerLines.assign(lines.begin() + 1, lines.end());
    buffer.erase(0, headEnd + HEAD_END.size());

    // A request without Content-Length is taken to have no body.
    const size_t bodyLength = contentLengthOf(request.headerLines).value_or(0);
    while (buffer.size() < bodyLength) {
      if (!waitReadable(socketFd)) return;
      const ssize_t received = ::recv(socketFd, chunk, sizeof chunk, 0);
      if (received <= 0) return;
      buffer.append(chunk, static_cast<size_t>(received));
    }
    request.body = buffer.substr(0, bodyLength);
    // Bytes beyond the body belong to the next request and stay in the buffer.
    buffer.erase(0, bodyLength);

    const LoopbackReply reply = replyFor(request.target);
    // Copied now, because the request is moved away just below and an echo reply still needs its
    // body.
    const std::string echoed = request.body;
    {
      std::lock_guard lock(mutex_);
      // Recorded before any part of the reply goes out, so a test that has its reply will find the
      // request in requests().
      requests_.push_back(std::move(request));
    }
    if (reply.delayBeforeHeadMs > 0) {
      pollfd stopFd{stopPipe_[0], POLLIN, 0};
      // Sleeps for the delay; a result other than 0 means that stop() was called or the poll
      // failed.
      if (::poll(&stopFd, 1, reply.delayBeforeHeadMs) != 0) return;
    }

    switch (reply.kind) {
      case LoopbackReply::Kind::NoHead:
        holdUntilClosedOrStopped(socketFd);
        return;
      case LoopbackReply::Kind::HeadThenStall:
      case LoopbackReply::Kind::HeadThenTrickle:
      case LoopbackReply::Kind::HeadThenClose:
        // Promises 100000 bytes and sends 11. HeadThenClose then simply returns, and the closed
        // socket leaves the client with a body cut short.
        if (!sendAll(socketFd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                               "Content-Length: 100000\r\n\r\n{\"partial\":")) {
          return;
        }
        if (reply.kind == LoopbackReply::Kind::HeadThenStall) holdUntilClosedOrStopped(socketFd);
        if (reply.kind == LoopbackReply::Kind::HeadThenTrickle) trickleUntilClosedOrStopped(socketFd);
        return;
      case LoopbackReply::Kind::Respond:
      case LoopbackReply::Kind::EchoBody: {
        // Both sides are const strings that outlive the reference, so the body is not copied here.
        const std::string& body = reply.kind == LoopbackReply::Kind::EchoBody ? echoed : reply.body;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonFor(reply.status) + "\r\n";
        // Computed from the body, which lets the client find the end of the reply on a connection
        // that stays open.
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        for (const std::string& line : reply.extraHeaderLines) head += line + "\r\n";
        head += "\r\n";
        if (!sendAll(socketFd, head + body)) return;
        break;
      }
    }
  }
}

}  // namespace kelo::testing
