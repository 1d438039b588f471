// The desktop's media controls take a cover only as an address they can
// read themselves (MPRIS: mpris:artUrl, a file:// URL for local pictures).
// CoverFiles writes the current track's picture into a folder of the
// shell's own and gives its address. The file's name comes from the
// picture's content (SHA-256), never from the page; only the current
// picture is kept, so the folder holds at most one file of at most
// MAX_COVER_IMAGE_BYTES per running program. Platform-free; the platform
// chooses the folder. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "media_controls/cover_image.hpp"

namespace kelo::media_controls {

// "file://" and the absolute path, each byte outside the unreserved
// characters and "/" written as "%XX".
std::string fileUrlOf(const std::filesystem::path& absolutePath);

// The file name of a picture: 32 hex digits of its SHA-256 and its extension.
std::string coverFileName(const CoverImage& image);

class CoverFiles {
 public:
  // `directory` is made (owner only) when the first picture is written.
  explicit CoverFiles(std::filesystem::path directory);
  ~CoverFiles();
  CoverFiles(const CoverFiles&) = delete;
  CoverFiles& operator=(const CoverFiles&) = delete;

  // The address of `image` on disk, written unless the same picture is
  // already there; the previous picture's file goes. Empty when the file
  // cannot be written (a full disk, a folder that cannot be made): the
  // desktop then shows no cover, and nothing else changes.
  std::string urlFor(const CoverImage& image);

  // No picture is current any more: its file goes.
  void release();

 private:
  std::filesystem::path directory_;
  std::string currentBytes_;
  std::filesystem::path currentFile_;
  std::string currentUrl_;
};

}  // namespace kelo::media_controls
