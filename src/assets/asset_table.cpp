/*
 * Turns a request path into a file ready to send: serve picks an entry through find, unpacks it
 * with Brotli and types it from its path and unpacked bytes. Nothing is cached, so each request
 * decompresses anew.
 */
#include <brotli/decode.h>

#include <string>

#include "assets/content_type.hpp"
#include "assets/embedded_assets.hpp"

namespace kelo::assets {

const EmbeddedAsset* AssetTable::exact(std::string_view path) const {
  for (const auto& entry : entries_) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

const EmbeddedAsset* AssetTable::find(std::string_view requestPath) const {
  const std::string path(requestPath);
  // For "/about" the tries are "/about", "/about.html" and "/about/index.html", in that order, so
  // an exact name wins.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const auto* entry = exact(candidate)) return entry;
  }
  return exact("/index.html");
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.originalSize, '\0');
  std::size_t decodedSize = out.size();
  const auto result = BrotliDecoderDecompress(asset.compressedSize, asset.compressed, &decodedSize,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream longer than originalSize fails for lack of room, while a shorter one succeeds in the
  // decoder and is caught by comparing the sizes.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != asset.originalSize) return std::nullopt;
  return out;
}

std::optional<ServedAsset> AssetTable::serve(std::string_view requestPath) const {
  const auto* entry = find(requestPath);
  if (!entry) return std::nullopt;
  auto bytes = decompress(*entry);
  if (!bytes) return std::nullopt;
  ServedAsset served{std::string(entry->path), "", std::move(*bytes)};
  served.contentType = contentTypeFor(served.path, served.bytes);
  return served;
}

}  // namespace kelo::assets
