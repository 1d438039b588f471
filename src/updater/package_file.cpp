/*
 * Creates a uniquely named file, writes all the bytes and syncs them before handing back the path.
 * After a failure once the file exists, it is closed and unlinked, so the caller has nothing to
 * clean up.
 */
#include "updater/package_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace kelo::updater {

WrittenFile writePackageFile(std::string_view bytes, std::string_view suffix) {
  std::error_code ignored;
  auto folder = std::filesystem::temp_directory_path(ignored);
  if (folder.empty()) folder = "/tmp";
  std::string path = (folder / "kelo-deved-update-XXXXXX").string();
  path.append(suffix);
  // mkstemps replaces the six X's in `path` itself and needs the suffix length to find them.
  const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {{}, std::string("cannot create a temporary file: ") + std::strerror(errno)};
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto step = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      // Saved first, because close and unlink may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return {{}, "cannot write the package: " + reason};
    }
    written += static_cast<std::size_t>(step);
  }
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  // close comes first in the condition so that it runs even after a failed sync.
  if (::close(fd) != 0 || !synced) {
    const std::string reason = std::strerror(synced ? errno : syncErrno);
    ::unlink(path.c_str());
    return {{}, "cannot write the package: " + reason};
  }
  return {path, {}};
}

}  // namespace kelo::updater
