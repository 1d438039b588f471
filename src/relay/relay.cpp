/*
 * Checks one catalogue request, builds its headers and hands it to the client's queue. A request
 * that fails either step is answered through `done` on the spot and is not queued. The blocking
 * variant wraps the same path in a promise and waits for it.
 */
#include "relay/relay.hpp"

#include <future>
#include <string>

#include "config/endpoints.hpp"
#include "relay/catalog_headers.hpp"
#include "relay/catalog_request_check.hpp"
#include "relay/relay_client_impl.hpp"
#include "relay/relay_messages.hpp"

namespace kelo::relay {

void relayCatalogRequest(RelayClient& client, std::string_view window, const CatalogRequest& request,
                         std::string_view targetOrigin, RelayDone done) {
  const CatalogCheck check = checkCatalogRequest(window, request);
  if (!check.passed()) {
    done(RelayResult{false, std::string(check.failureMessage)});
    return;
  }
  // An invalid header value counts as a failed send; it never reaches libcurl.
  std::optional<std::vector<HeaderField>> headers =
      buildCatalogHeaders(request, endpoints::YOUTUBE_MUSIC_ORIGIN);
  if (!headers) {
    done(RelayResult{false, messages::NOT_ANSWERED});
    return;
  }
  std::string url(targetOrigin);
  url.append(catalogTargetPath(check.target));
  client.impl().submit(OutgoingRequest{std::move(url), std::move(*headers), request.body, std::move(done)});
}

RelayResult relayCatalogRequestSync(RelayClient& client, std::string_view window,
                                    const CatalogRequest& request, std::string_view targetOrigin) {
  // std::function needs a copyable callable and std::promise can only be moved, so the lambda
  // shares it by pointer. Calling this from a `done` on the client's thread would wait forever,
  // because that thread has to fulfil the promise.
  auto promise = std::make_shared<std::promise<RelayResult>>();
  std::future<RelayResult> answer = promise->get_future();
  relayCatalogRequest(client, window, request, targetOrigin,
                      [promise](RelayResult result) { promise->set_value(std::move(result)); });
  return answer.get();
}

}  // namespace kelo::relay
