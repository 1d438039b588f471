# `make package`: a Debian package of the program with its desktop entry and
# icon. It declares what the program needs at run time, media plugins
# included: every imported format and the YouTube player need -base and
# -good, H.264 in MP4 also the parser of -bad, and AAC and H.264 the
# decoders of gstreamer1.0-libav.
install(FILES packaging/kelo-deved.desktop DESTINATION share/applications)
install(FILES ui/public/icon-512.png DESTINATION share/icons/hicolor/512x512/apps RENAME kelo-deved.png)
install(FILES ui/public/icon-192.png DESTINATION share/icons/hicolor/192x192/apps RENAME kelo-deved.png)
# The updater's installer (see KELO_PACKAGED_INSTALLER in cmake/updater.cmake).
install(PROGRAMS packaging/install-update.sh DESTINATION lib/kelo-deved RENAME install-update)

# The package version follows the program's own (ShellConfig's VERSION). A
# Semantic Versioning pre-release "-beta.20" becomes "~beta.20", which dpkg
# orders before the release, as Semantic Versioning does.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/config/shell_config.hpp KELO_VERSION_LINE REGEX "VERSION = \"[^\"]+\"")
string(REGEX REPLACE ".*VERSION = \"([^\"]+)\".*" "\\1" KELO_VERSION "${KELO_VERSION_LINE}")
string(REPLACE "-" "~" KELO_DEBIAN_VERSION "${KELO_VERSION}")

set(CPACK_PACKAGE_NAME "kelo-deved")
set(CPACK_PACKAGE_VERSION "${KELO_DEBIAN_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop music player with a German user interface")
set(CPACK_PACKAGE_CONTACT "KELO DEVED <dev@kelo-deved.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libwebkit2gtk-4.1-0, policykit-1 | pkexec, libayatana-appindicator3-1, libnotify4, libcurl4, libsodium23, libbrotli1, libpulse0, libpulse-mainloop-glib0, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav")
# kelo-sync-server (cmake/sync_server.cmake) needs SQLite, libmicrohttpd, GnuTLS and libpq.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsqlite3-0, libmicrohttpd12, libgnutls30, libpq5")
include(CPack)
