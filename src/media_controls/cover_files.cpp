#include "media_controls/cover_files.hpp"

#include <sodium.h>

#include <array>
#include <fstream>
#include <system_error>

namespace kelo::media_controls {
namespace fs = std::filesystem;
namespace {

constexpr char HEX[] = "0123456789abcdef";
// 128 bits of the hash tell the covers of one run apart.
constexpr std::size_t NAME_HASH_BYTES = 16;

bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// The folder and the shell's folder above it are the shell's own: owner only.
bool makeOwnDirectory(const fs::path& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (error || !fs::is_directory(directory, error)) return false;
  for (const fs::path& own : {directory.parent_path(), directory}) {
    fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  return true;
}

// Written beside its final name and renamed, so a reader never sees half a picture.
bool writeFile(const fs::path& file, const std::string& bytes) {
  fs::path partial = file;
  partial += ".part";
  std::error_code error;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so a failure while flushing the last buffered bytes is seen too.
    out.close();
    if (!out) {
      fs::remove(partial, error);
      return false;
    }
  }
  fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
  fs::rename(partial, file, error);
  if (error) {
    fs::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace

std::string fileUrlOf(const fs::path& absolutePath) {
  std::string url = "file://";
  for (const char c : absolutePath.string()) {
    // Unsigned, because a negative char would shift to an index outside HEX. A space (0x20)
    // becomes "%20".
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      url += c;
    } else {
      url += '%';
      url += HEX[byte >> 4];
      url += HEX[byte & 0x0F];
    }
  }
  return url;
}

std::string coverFileName(const CoverImage& image) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
  crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(image.bytes.data()), image.bytes.size());
  std::string name;
  // Two digits per byte, high half first: 16 bytes give 32 digits, and 0xAF becomes "af".
  for (std::size_t i = 0; i < NAME_HASH_BYTES; ++i) {
    name += HEX[hash[i] >> 4];
    name += HEX[hash[i] & 0x0F];
  }
  name += '.';
  name += fileExtensionOf(image);
  return name;
}

CoverFiles::CoverFiles(fs::path directory) : directory_(std::move(directory)) {}

CoverFiles::~CoverFiles() { release(); }

std::string CoverFiles::urlFor(const CoverImage& image) {
  if (image.empty()) {
    release();
    return {};
  }
  std::error_code error;
  // The file is looked for again because something else may have deleted it; the picture is then
  // written anew.
  if (!currentUrl_.empty() && image.bytes == currentBytes_ && fs::exists(currentFile_, error)) return currentUrl_;
  // The old file goes first, so a failed write below leaves no current picture rather than a stale
  // one.
  release();
  if (!makeOwnDirectory(directory_)) return {};
  const fs::path file = directory_ / coverFileName(image);
  if (!writeFile(file, image.bytes)) return {};
  currentBytes_ = image.bytes;
  currentFile_ = file;
  currentUrl_ = fileUrlOf(fs::absolute(file, error));
  return currentUrl_;
}

void CoverFiles::release() {
  // An empty path means nothing is held, so repeated calls and the destructor are harmless.
  if (currentFile_.empty()) return;
  std::error_code error;
  fs::remove(currentFile_, error);
  currentBytes_.clear();
  currentFile_.clear();
  currentUrl_.clear();
}

}  // namespace kelo::media_controls
