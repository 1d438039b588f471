// The generated table holds every file of dist/ byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "assets/embedded_assets.hpp"

namespace kelo::assets {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  // Binary mode keeps line ends as they are on disk; a translated byte would spoil the comparison.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(EmbeddedDist, EveryFileRoundTripsByteForByte) {
  const fs::path dist = KELO_DIST_DIR;
  ASSERT_TRUE(fs::is_directory(dist)) << dist;
  const AssetTable table(embeddedAssets());

  std::set<std::string> onDisk;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    std::string sitePath(1, '/');
    // generic_string writes forward slashes on every platform, which is the form of the table's
    // paths.
    sitePath += fs::relative(entry.path(), dist).generic_string();
    onDisk.insert(sitePath);
    const auto* stored = table.find(sitePath);
    ASSERT_NE(stored, nullptr);
    // Getting an entry is not enough: its path is compared too, so an entry stored under another
    // path does not pass for this file.
    ASSERT_EQ(stored->path, sitePath) << "missing from the table";
    const auto bytes = decompress(*stored);
    ASSERT_TRUE(bytes) << sitePath;
    EXPECT_EQ(*bytes, readFile(entry.path())) << sitePath;
    // Data that hardly compresses may grow a little, by at most 15 bytes.
    EXPECT_LT(stored->compressedSize, stored->originalSize + 16) << sitePath;
  }
  std::set<std::string> inTable;
  for (const auto& entry : embeddedAssets()) inTable.insert(std::string(entry.path));
  // The loop above finds files missing from the table; comparing the sets also finds entries with
  // no file behind them.
  EXPECT_EQ(inTable, onDisk);
  EXPECT_TRUE(onDisk.contains("/index.html"));
}

}  // namespace
}  // namespace kelo::assets
