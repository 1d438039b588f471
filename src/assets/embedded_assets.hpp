// The UI's built files, stored Brotli-compressed inside the program. The
// table itself is generated at build time from dist/ by tools/embed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelo::assets {

struct EmbeddedAsset {
  std::string_view path;  // from the site root, with a leading "/"
  const unsigned char* compressed;
  std::size_t compressedSize;
  std::size_t originalSize;
};

// The generated table; read-only, lives as long as the process.
std::span<const EmbeddedAsset> embeddedAssets();

struct ServedAsset {
  std::string path;         // the entry that was found
  std::string contentType;  // from the extension, else from the content
  std::string bytes;        // decompressed
};

// Finds the entry for a request path: the path itself, then path + ".html",
// then path + "/index.html", finally "/index.html" — so every route of the
// page receives the page. Decompresses only the entry that is served.
class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> entries) : entries_(entries) {}

  const EmbeddedAsset* find(std::string_view requestPath) const;
  // Empty when no entry matches (a table without "/index.html") or the
  // stored bytes do not decompress to their recorded size.
  std::optional<ServedAsset> serve(std::string_view requestPath) const;

 private:
  const EmbeddedAsset* exact(std::string_view path) const;
  std::span<const EmbeddedAsset> entries_;
};

std::optional<std::string> decompress(const EmbeddedAsset& asset);

}  // namespace kelo::assets
