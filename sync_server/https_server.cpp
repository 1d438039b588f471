#include "https_server.hpp"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

#include <gio/gio.h>
#include <gnutls/gnutls.h>
#include <microhttpd.h>

#include "connection_acceptor.hpp"
#include "connection_deadlines.hpp"
#include "failure_throttle.hpp"
#include "http_daemon_loop.hpp"
#include "listen_socket.hpp"
#include "sync_protocol.hpp"

namespace kelo::sync {

// One request on its way through the server. Made when its request line has
// been read, freed when the library reports it finished.
struct PendingRequest {
  enum class Stage {
    Head,       // its head is read; nothing decided yet
    Held,       // waiting for its slot (the failure throttle), connection suspended
    Body,       // key accepted: its body is being read
    Committing, // a checked save waiting for its commit, connection suspended
    Answered,   // the answer is ready to be sent
    Dropped,    // the server is stopping: closed without an answer
  };
  Stage stage = Stage::Head;
  MHD_Connection* connection = nullptr;
  std::string address;
  bool awaitingVerdict = false;  // admitted by the throttle, key not yet checked
  guint holdTimer = 0;
  AccountId account = 0;
  std::string body;
  bool bodyTooLarge = false;
  SyncResponse answer;
};

// A checked save waiting, with its suspended connection, for the next commit.
struct QueuedSave {
  MHD_Connection* connection;
  PendingRequest* request;
  SaveRequest save;
};

struct HttpsServer::State {
  State(SyncStore& store, std::size_t maxBodyBytes, const ConnectionLimits& limits)
      : store(store), maxBodyBytes(maxBodyBytes), limits(limits), deadlines(limits.timeouts) {}

  SyncStore& store;  // the main thread's connection: key lookups and reads
  std::size_t maxBodyBytes;
  ConnectionLimits limits;
  FailureThrottle throttle{};
  ConnectionDeadlines deadlines;
  std::unique_ptr<SyncStore> writer{};  // a second connection, used only by the commit thread
  std::string certificatePem;
  std::string privateKeyPem;
  ListenSocket listener{};
  MHD_Daemon* daemon = nullptr;
  std::unique_ptr<HttpDaemonLoop> loop{};
  std::unique_ptr<ConnectionAcceptor> acceptor{};
  std::vector<QueuedSave> queuedSaves{};
  std::unordered_set<PendingRequest*> held{};
  bool committing = false;
};

namespace {

using State = HttpsServer::State;
using Stage = PendingRequest::Stage;

unsigned int wholeSeconds(std::int64_t ms) { return static_cast<unsigned int>(std::max<std::int64_t>(1, (ms + 999) / 1000)); }

// The library's own inactivity limit: the longest of ours, so that it never
// ends a phase before its deadline; while a request is worked on it is set
// to the transfer limit for that connection.
unsigned int backstopSeconds(const ConnectionTimeouts& t) {
  return wholeSeconds(std::max({t.handshakeMs, t.headerMs, t.idleMs, t.transferMs}));
}

// While a request is worked on, the transfer limit; otherwise the backstop.
// Only set when the two differ: a connection with a limit of its own moves
// to the library's list of such connections, which it searches linearly.
void setTransferTimeout(const HttpsServer::State* state, MHD_Connection* connection, bool working) {
  const unsigned int transfer = wholeSeconds(state->limits.timeouts.transferMs);
  const unsigned int backstop = backstopSeconds(state->limits.timeouts);
  if (transfer == backstop) return;
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, working ? transfer : backstop);
}

std::string remoteAddressOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "";
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  }
  return text;
}

std::optional<std::string_view> headerOf(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

std::optional<std::uint64_t> contentLengthOf(MHD_Connection* connection) {
  const auto value = headerOf(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!value) return std::nullopt;
  // The library has already refused a malformed length.
  return std::strtoull(std::string(*value).c_str(), nullptr, 10);
}

MHD_Result respond(MHD_Connection* connection, const SyncResponse& answer) {
  MHD_Response* response =
      answer.status == 204
          ? MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT)
          : MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  if (answer.status != 204) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

SyncRequest requestOf(MHD_Connection* connection, const char* method, const char* path, const PendingRequest& request) {
  SyncRequest sync;
  sync.method = method;
  sync.path = path;
  sync.authorization = headerOf(connection, MHD_HTTP_HEADER_AUTHORIZATION);
  sync.ifMatch = headerOf(connection, MHD_HTTP_HEADER_IF_MATCH);
  sync.announcedBodyBytes = contentLengthOf(connection);
  sync.body = request.body;
  sync.bodyTooLarge = request.bodyTooLarge;
  return sync;
}

void settleVerdict(State* state, PendingRequest* request, KeyCheck verdict) {
  if (!request->awaitingVerdict) return;
  request->awaitingVerdict = false;
  switch (verdict) {
    case KeyCheck::Refused:
      state->throttle.recordFailure(request->address, monotonicNowMs());
      break;
    case KeyCheck::Accepted:
      state->throttle.recordSuccess(request->address);
      break;
    case KeyCheck::NotChecked:
      state->throttle.recordNoVerdict(request->address);
      break;
  }
}

// Saves are committed on a worker thread, one batch at a time, so the main
// loop keeps reading and answering while the disk flushes. The saves that
// arrive during one commit share the next one: under many devices one flush
// serves many saves. Each answer goes out only after the commit that holds
// its save.
struct CommitBatch {
  State* state;
  std::vector<QueuedSave> queued;
  std::vector<SaveRequest> saves;
  std::vector<StoreResult<StoredState>> results;
};

void startCommit(State* state);

void onCommitted(GObject*, GAsyncResult*, gpointer data) {
  auto* batch = static_cast<CommitBatch*>(data);
  for (std::size_t i = 0; i < batch->queued.size(); ++i) {
    batch->queued[i].request->answer = answerSave(batch->results[i]);
    batch->queued[i].request->stage = Stage::Answered;
    MHD_resume_connection(batch->queued[i].connection);
  }
  State* state = batch->state;
  delete batch;
  state->committing = false;
  if (!state->queuedSaves.empty()) startCommit(state);
  if (state->loop) state->loop->wake();
}

void startCommit(State* state) {
  auto* batch = new CommitBatch{state, {}, {}, {}};
  batch->queued.swap(state->queuedSaves);
  batch->saves.reserve(batch->queued.size());
  for (QueuedSave& entry : batch->queued) batch->saves.push_back(std::move(entry.save));
  state->committing = true;
  GTask* task = g_task_new(nullptr, nullptr, onCommitted, batch);
  g_task_set_task_data(task, batch, nullptr);
  g_task_run_in_thread(task, [](GTask* self, gpointer, gpointer data, GCancellable*) {
    auto* work = static_cast<CommitBatch*>(data);
    work->results = work->state->writer->saveAll(work->saves);
    g_task_return_boolean(self, TRUE);
  });
  g_object_unref(task);
}

MHD_Result queueSave(State* state, MHD_Connection* connection, PendingRequest* request, SaveRequest save) {
  request->stage = Stage::Committing;
  MHD_suspend_connection(connection);
  state->queuedSaves.push_back({connection, request, std::move(save)});
  if (!state->committing) startCommit(state);
  return MHD_YES;
}

// The body is complete: answer, or queue the checked save for the next commit.
MHD_Result answerWithBody(State* state, MHD_Connection* connection, const char* method, const char* path,
                          PendingRequest* request) {
  SyncDecision decision =
      decideSyncBody(state->store, request->account, requestOf(connection, method, path, *request), state->maxBodyBytes);
  std::string().swap(request->body);
  if (decision.response) return respond(connection, *decision.response);
  return queueSave(state, connection, request, std::move(*decision.save));
}

bool announcesBody(MHD_Connection* connection) {
  const auto length = contentLengthOf(connection);
  return (length && *length > 0) || headerOf(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

// The head is read and the request's slot has come: path, method and key
// are checked before a byte of the body is read. A refusal of a request
// with a body is sent at once, without reading the body (and, for "Expect:
// 100-continue", without inviting it); the library then closes the
// connection. Any other answer waits for the library's next call, which
// comes at once for a request without a body and keeps the connection open.
MHD_Result answerHead(State* state, MHD_Connection* connection, const char* method, const char* path,
                      PendingRequest* request) {
  HeadDecision head = decideSyncHead(state->store, requestOf(connection, method, path, *request), state->maxBodyBytes);
  settleVerdict(state, request, head.response ? head.response->keyCheck : KeyCheck::Accepted);
  if (head.response && announcesBody(connection)) return respond(connection, *head.response);
  if (head.response) {
    request->answer = std::move(*head.response);
    request->stage = Stage::Answered;
    return MHD_YES;
  }
  request->account = head.account;
  request->stage = Stage::Body;
  return MHD_YES;
}

struct HeldRequest {
  State* state;
  MHD_Connection* connection;
  PendingRequest* request;
};

gboolean releaseHeldRequest(gpointer data) {
  const auto* held = static_cast<HeldRequest*>(data);
  held->request->holdTimer = 0;
  held->state->held.erase(held->request);
  MHD_resume_connection(held->connection);
  held->state->loop->wake();
  return G_SOURCE_REMOVE;
}

MHD_Result onHeadReceived(State* state, MHD_Connection* connection, const char* method, const char* path,
                          PendingRequest* request) {
  state->deadlines.headReceived(connection);
  setTransferTimeout(state, connection, true);
  request->connection = connection;
  request->address = remoteAddressOf(connection);
  const std::int64_t nowMs = monotonicNowMs();
  const auto waitMs = state->throttle.admit(request->address, nowMs);
  if (!waitMs) {
    const std::int64_t retryMs = state->throttle.retryAfterMs(request->address, nowMs);
    request->answer = tooManyFailuresResponse((retryMs + 999) / 1000);
    if (announcesBody(connection)) return respond(connection, request->answer);
    request->stage = Stage::Answered;
    return MHD_YES;
  }
  request->awaitingVerdict = true;
  if (*waitMs == 0) return answerHead(state, connection, method, path, request);
  request->stage = Stage::Held;
  MHD_suspend_connection(connection);
  state->held.insert(request);
  request->holdTimer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(*waitMs), releaseHeldRequest,
                                          new HeldRequest{state, connection, request},
                                          [](gpointer data) { delete static_cast<HeldRequest*>(data); });
  return MHD_YES;
}

MHD_Result onAccess(void* cls, MHD_Connection* connection, const char* path, const char* method, const char*,
                    const char* uploadData, size_t* uploadDataSize, void** requestContext) {
  auto* state = static_cast<State*>(cls);
  auto* request = static_cast<PendingRequest*>(*requestContext);
  if (!request) *requestContext = request = new PendingRequest{};
  switch (request->stage) {
    case Stage::Head:
      return onHeadReceived(state, connection, method, path, request);
    case Stage::Held:
      return answerHead(state, connection, method, path, request);
    case Stage::Body:
      if (*uploadDataSize > 0) {
        // Kept only up to the size limit, so an endless chunked body cannot
        // fill the memory; the rest is read and dropped.
        if (!request->bodyTooLarge && request->body.size() + *uploadDataSize > state->maxBodyBytes) {
          request->bodyTooLarge = true;
          std::string().swap(request->body);
        }
        if (!request->bodyTooLarge) request->body.append(uploadData, *uploadDataSize);
        *uploadDataSize = 0;
        return MHD_YES;
      }
      return answerWithBody(state, connection, method, path, request);
    case Stage::Committing:
      return MHD_YES;  // not reached: the connection is suspended
    case Stage::Answered:
      return respond(connection, request->answer);
    case Stage::Dropped:
      return MHD_NO;
  }
  return MHD_NO;
}

void* onRequestLine(void* cls, const char*, MHD_Connection* connection) {
  static_cast<State*>(cls)->deadlines.requestStarted(connection, monotonicNowMs());
  return new PendingRequest{};
}

void onRequestFinished(void* cls, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode) {
  auto* state = static_cast<State*>(cls);
  auto* request = static_cast<PendingRequest*>(*requestContext);
  *requestContext = nullptr;
  state->deadlines.answered(connection, monotonicNowMs());
  setTransferTimeout(state, connection, false);
  if (!request) return;
  settleVerdict(state, request, KeyCheck::NotChecked);
  if (request->holdTimer) g_source_remove(request->holdTimer);
  state->held.erase(request);
  delete request;
}

void onConnectionEvent(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode event) {
  auto* state = static_cast<State*>(cls);
  if (event == MHD_CONNECTION_NOTIFY_STARTED) state->deadlines.opened(connection, monotonicNowMs());
  if (event == MHD_CONNECTION_NOTIFY_CLOSED) state->deadlines.closed(connection);
}

// A connection past its deadline is shut down under the library's feet: it
// sees the end of the stream on its next turn and closes the connection in
// its own way, so no descriptor is closed twice.
void closeExpiredConnections(State* state) {
  for (const ConnectionDeadlines::ConnectionId id : state->deadlines.takeExpired(monotonicNowMs())) {
    auto* connection = const_cast<MHD_Connection*>(static_cast<const MHD_Connection*>(id));
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info) shutdown(info->connect_fd, SHUT_RDWR);
  }
}

std::string readPem(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    std::string reason = error->message;
    g_clear_error(&error);
    throw std::runtime_error("cannot load the certificate or its key: " + reason);
  }
  std::string text(contents, length);
  g_free(contents);
  return text;
}

// The library reports a bad certificate only as a failed start; GnuTLS
// itself says what is wrong with it.
void checkCertificate(const std::string& certificatePem, const std::string& privateKeyPem) {
  gnutls_certificate_credentials_t credentials = nullptr;
  gnutls_certificate_allocate_credentials(&credentials);
  const gnutls_datum_t certificate{reinterpret_cast<unsigned char*>(const_cast<char*>(certificatePem.data())),
                                   static_cast<unsigned int>(certificatePem.size())};
  const gnutls_datum_t key{reinterpret_cast<unsigned char*>(const_cast<char*>(privateKeyPem.data())),
                           static_cast<unsigned int>(privateKeyPem.size())};
  const int result = gnutls_certificate_set_x509_key_mem(credentials, &certificate, &key, GNUTLS_X509_FMT_PEM);
  gnutls_certificate_free_credentials(credentials);
  if (result < 0) throw std::runtime_error(std::string("cannot load the certificate or its key: ") + gnutls_strerror(result));
}

}  // namespace

HttpsServer::HttpsServer(SyncStore& store, const ServeOptions& options)
    : state_(std::make_unique<State>(store, options.maxBodyBytes, options.limits)) {
  State* state = state_.get();
  state->writer = std::make_unique<SyncStore>(options.databasePath);
  state->certificatePem = readPem(options.certificatePath);
  state->privateKeyPem = readPem(options.privateKeyPath);
  checkCertificate(state->certificatePem, state->privateKeyPem);
  // A peer that vanishes while its answer is written must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  state->listener = openListenSocket(options.address, options.port);

  const ConnectionLimits& limits = options.limits;
  state->daemon = MHD_start_daemon(
      // Connections come from our acceptor (MHD_add_connection), which also
      // copes with running out of descriptors.
      MHD_USE_TLS | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, onAccess,
      state,
      MHD_OPTION_HTTPS_MEM_CERT, state->certificatePem.c_str(),
      MHD_OPTION_HTTPS_MEM_KEY, state->privateKeyPem.c_str(),
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(limits.maxConnections),
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned int>(limits.maxConnectionsPerAddress),
      MHD_OPTION_CONNECTION_TIMEOUT, backstopSeconds(limits.timeouts),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(32 * 1024),
      MHD_OPTION_NOTIFY_CONNECTION, onConnectionEvent, state,
      MHD_OPTION_URI_LOG_CALLBACK, onRequestLine, state,
      MHD_OPTION_NOTIFY_COMPLETED, onRequestFinished, state,
      MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1,
      MHD_OPTION_END);
  if (!state->daemon) {
    close(state->listener.fd);
    throw std::runtime_error("cannot start the HTTPS service (libmicrohttpd refused its settings)");
  }
  state->loop = std::make_unique<HttpDaemonLoop>(
      state->daemon, HttpDaemonLoop::Hooks{[state] { return state->deadlines.nextDeadlineMs(); },
                                           [state] { closeExpiredConnections(state); }});
  // Over a cap, MHD_add_connection closes the connection at once.
  state->acceptor = std::make_unique<ConnectionAcceptor>(
      state->listener.fd,
      [state](int fd, const sockaddr* address, socklen_t length) { MHD_add_connection(state->daemon, fd, address, length); },
      [state] { state->loop->wake(); });
}

HttpsServer::~HttpsServer() {
  if (!state_) return;
  State* state = state_.get();
  // A commit under way is finished; saves still waiting for the next one
  // are dropped unanswered, so their devices keep their own state.
  while (state->committing) g_main_context_iteration(nullptr, TRUE);
  // The library refuses to stop while connections are suspended.
  for (QueuedSave& entry : state->queuedSaves) {
    entry.request->stage = Stage::Dropped;
    MHD_resume_connection(entry.connection);
  }
  state->queuedSaves.clear();
  for (PendingRequest* request : state->held) {
    g_source_remove(request->holdTimer);
    request->holdTimer = 0;
    request->stage = Stage::Dropped;
    MHD_resume_connection(request->connection);
  }
  state->held.clear();
  state->acceptor.reset();
  state->loop.reset();
  if (state->daemon) MHD_stop_daemon(state->daemon);
  close(state->listener.fd);
}

std::vector<std::string> HttpsServer::listeningUrls() const { return {state_->listener.url}; }

}  // namespace kelo::sync
