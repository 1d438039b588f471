#include "https_server.hpp"

#include <cstring>
#include <stdexcept>

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "failure_throttle.hpp"
#include "sync_protocol.hpp"

namespace kelo::sync {

// A checked save waiting, with its paused request, for the next commit.
struct QueuedSave {
  SoupServerMessage* msg;  // holds a reference
  SaveRequest save;
};

struct HttpsServer::State {
  SyncStore& store;          // the main thread's connection: key lookups and reads
  std::size_t maxBodyBytes;
  FailureThrottle throttle;
  std::unique_ptr<SyncStore> writer{};  // a second connection, used only by the commit thread
  SoupServer* server = nullptr;
  std::vector<QueuedSave> queuedSaves{};
  bool committing = false;
};

namespace {

using State = HttpsServer::State;

// The body of one request as it arrives, kept only up to the size limit.
// libsoup's own accumulation is switched off so an endless chunked body
// cannot fill the memory.
struct BodyReader {
  std::size_t limit = 0;
  std::string bytes;
  bool tooLarge = false;
};

constexpr const char* BODY_READER_KEY = "kelo-sync-body";

std::int64_t nowMs() { return g_get_monotonic_time() / 1000; }

std::optional<std::string_view> headerOf(SoupServerMessage* msg, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

std::string remoteHostOf(SoupServerMessage* msg) {
  const char* host = soup_server_message_get_remote_host(msg);
  return host ? host : "";
}

void writeResponse(SoupServerMessage* msg, const SyncResponse& response) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : response.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  soup_server_message_set_status(msg, response.status, nullptr);
  if (response.status == 204) return;
  soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, response.body.data(),
                                   response.body.size());
}

void onGotChunk(SoupServerMessage* msg, GBytes* chunk, gpointer) {
  auto* reader = static_cast<BodyReader*>(g_object_get_data(G_OBJECT(msg), BODY_READER_KEY));
  if (!reader || reader->tooLarge) return;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  if (reader->bytes.size() + size > reader->limit) {
    reader->tooLarge = true;
    std::string().swap(reader->bytes);
    return;
  }
  reader->bytes.append(data, size);
}

// A body announced as too large is refused before it is read: a status set
// here makes libsoup skip the body and the handler.
void onGotHeaders(SoupServerMessage* msg, gpointer user) {
  auto* state = static_cast<State*>(user);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
      static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers)) > state->maxBodyBytes) {
    writeResponse(msg, bodyTooLargeResponse(state->maxBodyBytes));
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Connection", "close");
  }
}

void onRequestStarted(SoupServer*, SoupServerMessage* msg, gpointer user) {
  auto* state = static_cast<State*>(user);
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  auto* reader = new BodyReader{state->maxBodyBytes, {}, false};
  g_object_set_data_full(G_OBJECT(msg), BODY_READER_KEY, reader, [](gpointer data) {
    delete static_cast<BodyReader*>(data);
  });
  g_signal_connect(msg, "got-headers", G_CALLBACK(onGotHeaders), state);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(onGotChunk), nullptr);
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
    writeResponse(batch->queued[i].msg, answerSave(batch->results[i]));
    soup_server_message_unpause(batch->queued[i].msg);
    g_object_unref(batch->queued[i].msg);
  }
  State* state = batch->state;
  delete batch;
  state->committing = false;
  if (!state->queuedSaves.empty()) startCommit(state);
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

void queueSave(State* state, SoupServerMessage* msg, SaveRequest save) {
  soup_server_message_pause(msg);
  state->queuedSaves.push_back({SOUP_SERVER_MESSAGE(g_object_ref(msg)), std::move(save)});
  if (!state->committing) startCommit(state);
}

// Answers at once, or queues a checked save for the next commit. A request
// that is already paused (held back by the throttle) stays paused until the
// caller or the commit unpauses it.
bool answerOrQueue(State* state, SoupServerMessage* msg) {
  auto* reader = static_cast<BodyReader*>(g_object_get_data(G_OBJECT(msg), BODY_READER_KEY));
  SyncRequest request;
  request.method = soup_server_message_get_method(msg);
  request.path = g_uri_get_path(soup_server_message_get_uri(msg));
  request.authorization = headerOf(msg, "Authorization");
  request.ifMatch = headerOf(msg, "If-Match");
  if (reader) {
    request.body = reader->bytes;
    request.bodyTooLarge = reader->tooLarge;
  }
  SyncDecision decision = decideSyncRequest(state->store, request, state->maxBodyBytes);
  const KeyCheck keyCheck = decision.response ? decision.response->keyCheck : KeyCheck::Accepted;
  if (keyCheck == KeyCheck::Refused) state->throttle.recordFailure(remoteHostOf(msg), nowMs());
  if (keyCheck == KeyCheck::Accepted) state->throttle.recordSuccess(remoteHostOf(msg));
  if (decision.response) {
    writeResponse(msg, *decision.response);
    return true;
  }
  queueSave(state, msg, std::move(*decision.save));
  return false;
}

struct HeldRequest {
  State* state;
  SoupServerMessage* msg;
};

gboolean answerHeldRequest(gpointer data) {
  auto* held = static_cast<HeldRequest*>(data);
  // A queued save keeps the request paused; the commit unpauses it.
  if (answerOrQueue(held->state, held->msg)) soup_server_message_unpause(held->msg);
  g_object_unref(held->msg);
  delete held;
  return G_SOURCE_REMOVE;
}

void onRequest(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer user) {
  auto* state = static_cast<State*>(user);
  const std::string address = remoteHostOf(msg);
  const auto waitMs = state->throttle.admit(address, nowMs());
  if (!waitMs) {
    const std::int64_t retryMs = state->throttle.retryAfterMs(address, nowMs());
    writeResponse(msg, tooManyFailuresResponse((retryMs + 999) / 1000));
    return;
  }
  if (*waitMs == 0) {
    answerOrQueue(state, msg);
    return;
  }
  soup_server_message_pause(msg);
  g_timeout_add(static_cast<guint>(*waitMs), answerHeldRequest, new HeldRequest{state, SOUP_SERVER_MESSAGE(g_object_ref(msg))});
}

std::string describe(GError* error) {
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

}  // namespace

HttpsServer::HttpsServer(SyncStore& store, const ServeOptions& options)
    : state_(std::make_unique<State>(State{store, options.maxBodyBytes, FailureThrottle{}})) {
  state_->writer = std::make_unique<SyncStore>(options.databasePath);
  if (!g_tls_backend_supports_tls(g_tls_backend_get_default())) {
    throw std::runtime_error("this system has no TLS support for GLib (install glib-networking)");
  }
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(options.certificatePath.c_str(), options.privateKeyPath.c_str(), &error);
  if (!certificate) throw std::runtime_error("cannot load the certificate or its key: " + describe(error));

  state_->server = soup_server_new("tls-certificate", certificate, "server-header", "kelo-sync-server", nullptr);
  g_object_unref(certificate);
  g_signal_connect(state_->server, "request-started", G_CALLBACK(onRequestStarted), state_.get());
  soup_server_add_handler(state_->server, nullptr, onRequest, state_.get(), nullptr);

  GInetAddress* inetAddress = g_inet_address_new_from_string(options.address.c_str());
  if (!inetAddress) throw std::runtime_error("not an IP address: " + options.address);
  GSocketAddress* socketAddress = g_inet_socket_address_new(inetAddress, options.port);
  g_object_unref(inetAddress);
  const gboolean listening = soup_server_listen(state_->server, socketAddress, SOUP_SERVER_LISTEN_HTTPS, &error);
  g_object_unref(socketAddress);
  if (!listening) throw std::runtime_error("cannot listen on " + options.address + ": " + describe(error));
}

HttpsServer::~HttpsServer() {
  if (!state_) return;
  // A commit under way is finished and answered; saves still waiting for the
  // next one are dropped unanswered, so their devices keep their own state.
  std::vector<QueuedSave> waiting;
  waiting.swap(state_->queuedSaves);
  while (state_->committing) g_main_context_iteration(nullptr, TRUE);
  for (QueuedSave& entry : waiting) g_object_unref(entry.msg);
  if (state_->server) {
    soup_server_disconnect(state_->server);
    g_object_unref(state_->server);
  }
}

std::vector<std::string> HttpsServer::listeningUrls() const {
  std::vector<std::string> urls;
  GSList* uris = soup_server_get_uris(state_->server);
  for (GSList* item = uris; item; item = item->next) {
    char* text = g_uri_to_string(static_cast<GUri*>(item->data));
    urls.emplace_back(text);
    g_free(text);
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return urls;
}

}  // namespace kelo::sync
