// The keys of "platforms" in an update manifest that this build installs,
// in order of preference, and the file name ending of their packages; the
// build picks the ones of its system.
#pragma once

#include <array>
#include <string_view>

namespace kelo::updater {

inline constexpr std::array<std::string_view, 2> WINDOWS_PLATFORM_KEYS{"windows-x86_64-nsis", "windows-x86_64"};
// Our Debian package first, then a generic Linux entry.
inline constexpr std::array<std::string_view, 2> LINUX_PLATFORM_KEYS{"linux-x86_64-deb", "linux-x86_64"};

#ifdef _WIN32
inline constexpr auto PLATFORM_KEYS = WINDOWS_PLATFORM_KEYS;
inline constexpr const char* PACKAGE_FILE_SUFFIX = ".exe";
#else
inline constexpr auto PLATFORM_KEYS = LINUX_PLATFORM_KEYS;
inline constexpr const char* PACKAGE_FILE_SUFFIX = ".deb";
#endif

}  // namespace kelo::updater
