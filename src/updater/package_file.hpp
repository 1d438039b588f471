// Writes a downloaded package to a new private temporary file.
#pragma once

#include <string>
#include <string_view>

namespace kelo::updater {

struct WrittenFile {
  std::string path;   // empty on failure
  std::string error;
};

// A fresh file (mode 0600) in the temporary folder, named with `suffix`; a
// failed or short write (a full disk) removes it again.
WrittenFile writePackageFile(std::string_view bytes, std::string_view suffix);

}  // namespace kelo::updater
