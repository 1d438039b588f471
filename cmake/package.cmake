# `make package`: a Debian package of the program with its desktop entry and
# icon. It declares what the program needs at run time, media plugins
# included (AAC and H.264 come from gstreamer1.0-libav).
install(FILES packaging/kelo-deved.desktop DESTINATION share/applications)
install(FILES ui/public/icon-512.png DESTINATION share/icons/hicolor/512x512/apps RENAME kelo-deved.png)
install(FILES ui/public/icon-192.png DESTINATION share/icons/hicolor/192x192/apps RENAME kelo-deved.png)

set(CPACK_PACKAGE_NAME "kelo-deved")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop music player with a German user interface")
set(CPACK_PACKAGE_CONTACT "KELO DEVED <dev@kelo-deved.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libwebkit2gtk-4.1-0, libayatana-appindicator3-1, libnotify4, libcurl4, libsodium23, libbrotli1, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
include(CPack)
