// The lookup rule over a small hand-made table.
#include "assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <vector>

namespace kelo::assets {
namespace {

// A small table built the way tools/embed builds the real one.
struct StoredFile {
  std::string path;
  std::string packed;
  std::size_t originalSize;
};

std::string pack(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

const std::vector<StoredFile>& storedFiles() {
  static const std::vector<StoredFile> files = [] {
    std::vector<StoredFile> list;
    for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
             {"/index.html", "<p>index</p>"},
             {"/assets/app.js", "a"},
             {"/about.html", "<p>about</p>"},
             {"/docs/index.html", "<p>docs</p>"}}) {
      list.push_back({path, pack(text), text.size()});
    }
    return list;
  }();
  return files;
}

std::vector<EmbeddedAsset> tableOf(const std::vector<StoredFile>& files) {
  std::vector<EmbeddedAsset> table;
  for (const auto& file : files) {
    table.push_back({file.path, reinterpret_cast<const unsigned char*>(file.packed.data()), file.packed.size(),
                     file.originalSize});
  }
  return table;
}

struct LookupCase {
  const char* request;
  const char* found;
};

class AssetLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookup, FindsTheEntryByTheFallbackOrder) {
  const auto entries = tableOf(storedFiles());
  const AssetTable table(entries);
  const auto* entry = table.find(GetParam().request);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->path, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Paths, AssetLookup,
                         ::testing::Values(LookupCase{"/assets/app.js", "/assets/app.js"},
                                           LookupCase{"/about", "/about.html"},
                                           LookupCase{"/docs", "/docs/index.html"},
                                           LookupCase{"/", "/index.html"},
                                           LookupCase{"/search/abc", "/index.html"},
                                           LookupCase{"/assets/missing.js", "/index.html"},
                                           LookupCase{"", "/index.html"}));

TEST(AssetServe, DecompressesAndTypesTheFoundEntry) {
  const auto entries = tableOf(storedFiles());
  const AssetTable table(entries);
  const auto page = table.serve("/search/abc");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->bytes, "<p>index</p>");
  EXPECT_EQ(page->contentType, "text/html; charset=utf-8");
  const auto script = table.serve("/assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->bytes, "a");
  EXPECT_EQ(script->contentType, "text/javascript");
}

TEST(AssetServe, RefusesAnEntryWhoseSizeDoesNotMatch) {
  auto wrongSize = tableOf(storedFiles());
  wrongSize[0].originalSize += 1;
  EXPECT_FALSE(AssetTable(wrongSize).serve("/"));
  const unsigned char garbage[] = {0xff, 0xff, 0xff};
  const EmbeddedAsset broken[] = {{"/index.html", garbage, sizeof garbage, 12}};
  EXPECT_FALSE(AssetTable(broken).serve("/"));
  EXPECT_FALSE(AssetTable(std::span<const EmbeddedAsset>{}).serve("/"));
}

}  // namespace
}  // namespace kelo::assets
