# The desktop shell: window, tray, bridge, stored UI files, notifications,
# and its native tests. Platform-free logic is one library (kelo_shell_core)
# so the tests need no display; GTK/WebKit code is another.

find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(APPINDICATOR REQUIRED IMPORTED_TARGET ayatana-appindicator3-0.1)
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLI_DEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse libpulse-mainloop-glib)

set(KELO_WARNINGS $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)
set(KELO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(KELO_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
# Where the package puts the web process extension (see below).
set(KELO_INSTALLED_WEB_EXTENSIONS_DIR "/usr/lib/kelo-deved/web-extensions")
file(MAKE_DIRECTORY ${KELO_GENERATED_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/updater.cmake)

# --- build-time generator ----------------------------------------------------
add_executable(kelo_embed tools/embed/embed.cpp)
target_link_libraries(kelo_embed PRIVATE PkgConfig::BROTLI_ENC)
target_compile_options(kelo_embed PRIVATE ${KELO_WARNINGS})

if(NOT EXISTS ${KELO_DIST_DIR}/index.html)
  message(FATAL_ERROR "dist/ holds no UI build; run `make ui` first")
endif()
# The embed step runs on every build: dist/ is rebuilt by `make ui` at any
# time, with new hashed file names, so a file list fixed at configure time
# would go stale. The generator rewrites the table only when its content
# changes, so an unchanged dist/ costs no recompilation.
add_custom_target(kelo_embed_assets ALL
  COMMAND kelo_embed assets ${KELO_DIST_DIR} ${KELO_GENERATED_DIR}/embedded_assets_table.cpp
  BYPRODUCTS ${KELO_GENERATED_DIR}/embedded_assets_table.cpp
  DEPENDS kelo_embed
  COMMENT "Embedding dist/ (Brotli)"
  VERBATIM)
add_custom_command(
  OUTPUT ${KELO_GENERATED_DIR}/bridge_bootstrap_js.cpp
  COMMAND kelo_embed text BRIDGE_BOOTSTRAP_JS ${PROJECT_SOURCE_DIR}/src/bridge/bootstrap.js
          ${KELO_GENERATED_DIR}/bridge_bootstrap_js.cpp
  DEPENDS kelo_embed ${PROJECT_SOURCE_DIR}/src/bridge/bootstrap.js
  COMMENT "Embedding the bridge bootstrap"
  VERBATIM)

# --- platform-free shell logic -------------------------------------------------
add_library(kelo_shell_core STATIC
  src/app/hide_on_close.cpp
  src/app/orderly_quit.cpp
  src/app/page_chrome.cpp
  src/app/port_held_page.cpp
  src/app/shell_operations.cpp
  src/app/single_instance.cpp
  src/app/tray_menu.cpp
  src/app/updater_operations.cpp
  src/app/give_back_memory_command.cpp
  src/assets/asset_table.cpp
  src/audio_output/audio_output_router.cpp
  src/assets/content_type.cpp
  src/bridge/arguments.cpp
  src/bridge/bootstrap_script.cpp
  src/bridge/bridge.cpp
  src/bridge/event_hub.cpp
  src/bridge/ui_permissions.cpp
  src/config/page_server_port.cpp
  src/config/search_origin.cpp
  src/config/test_page_settings.cpp
  src/media_controls/cover_files.cpp
  src/media_controls/cover_image.cpp
  src/media_controls/desktop_request.cpp
  src/media_controls/media_controls.cpp
  src/media_controls/media_metadata.cpp
  src/media_controls/media_state.cpp
  src/config/updater_config.cpp
  ${KELO_GENERATED_DIR}/update_key.cpp
  src/notify/import_notification.cpp
  ${KELO_GENERATED_DIR}/bridge_bootstrap_js.cpp
)
target_include_directories(kelo_shell_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelo_shell_core PUBLIC nlohmann_json::nlohmann_json PkgConfig::BROTLI_DEC kelo_updater)
target_compile_options(kelo_shell_core PRIVATE ${KELO_WARNINGS})
if(KELO_AUTOMATION)
  target_compile_definitions(kelo_shell_core PUBLIC KELO_AUTOMATION)
endif()

# --- GTK / WebKitGTK / AppIndicator / libnotify ------------------------------
add_library(kelo_shell_gtk STATIC
  src/platform/gtk/asset_server.cpp
  src/platform/gtk/bridge_transport.cpp
  src/platform/gtk/engine_memory_release.cpp
  src/platform/gtk/gio_single_instance.cpp
  src/platform/gtk/gtk_shell.cpp
  src/platform/gtk/libnotify_notifier.cpp
  src/platform/gtk/main_thread.cpp
  src/platform/gtk/main_window.cpp
  src/platform/gtk/page_chrome.cpp
  src/platform/gtk/process_tree.cpp
  src/platform/gtk/pulse_audio_outputs.cpp
  src/platform/gtk/mpris_service.cpp
  src/platform/gtk/spawned_installer.cpp
  src/platform/gtk/tray_indicator.cpp
  src/platform/gtk/web_context.cpp
  src/platform/gtk/web_painting.cpp
  src/platform/gtk/web_process_memory.cpp
)
target_link_libraries(kelo_shell_gtk PUBLIC kelo_shell_core PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::SOUP
                                            PkgConfig::APPINDICATOR PkgConfig::LIBNOTIFY
                                            PkgConfig::PULSE)
target_compile_options(kelo_shell_gtk PRIVATE ${KELO_WARNINGS})
target_compile_definitions(kelo_shell_gtk PRIVATE KELO_INSTALLED_WEB_EXTENSIONS_DIR="${KELO_INSTALLED_WEB_EXTENSIONS_DIR}")

# --- the web process extension -------------------------------------------------
# Loaded by the webview into its web process (src/platform/gtk/web_extension/);
# the program finds it in web-extensions/ beside itself (this build tree) or
# where the package installs it.
pkg_check_modules(WEBKIT_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
add_library(kelo-web-memory MODULE src/platform/gtk/web_extension/give_back_memory.cpp)
target_include_directories(kelo-web-memory PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelo-web-memory PRIVATE PkgConfig::WEBKIT_EXTENSION)
target_compile_options(kelo-web-memory PRIVATE ${KELO_WARNINGS})
target_link_options(kelo-web-memory PRIVATE $<$<CONFIG:Release>:-s>)
set_target_properties(kelo-web-memory PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-extensions)
install(TARGETS kelo-web-memory LIBRARY DESTINATION lib/kelo-deved/web-extensions)

# --- the program ---------------------------------------------------------------
add_executable(kelo-deved
  src/main.cpp
  src/app/search_request_command.cpp
  ${KELO_GENERATED_DIR}/embedded_assets_table.cpp
)
target_link_libraries(kelo-deved PRIVATE kelo_shell_gtk kelo_relay)
target_compile_options(kelo-deved PRIVATE ${KELO_WARNINGS})
set_target_properties(kelo-deved PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(kelo-deved PRIVATE $<$<CONFIG:Release>:-s>)
add_dependencies(kelo-deved kelo_embed_assets kelo-web-memory)
install(TARGETS kelo-deved RUNTIME DESTINATION bin)

# --- native tests ----------------------------------------------------------------
add_executable(kelo_shell_tests
  tests/native/asset_table_test.cpp
  tests/native/audio_output_router_test.cpp
  tests/native/content_type_test.cpp
  tests/native/embedded_dist_round_trip_test.cpp
  tests/native/bridge_dispatch_test.cpp
  tests/native/notify_import_test.cpp
  tests/native/tray_menu_test.cpp
  tests/native/orderly_quit_test.cpp
  tests/native/hide_on_close_test.cpp
  tests/native/page_chrome_test.cpp
  tests/native/page_origin_test.cpp
  tests/native/single_instance_test.cpp
  tests/native/media_controls_test.cpp
  tests/native/media_cover_test.cpp
  tests/native/permission_set_test.cpp
  tests/native/shell_operations_test.cpp
  tests/native/update_manifest_test.cpp
  tests/native/semver_test.cpp
  tests/native/minisign_verify_test.cpp
  tests/native/signature_file_test.cpp
  tests/native/updater_test.cpp
  tests/native/web_process_memory_test.cpp
  tests/native/give_back_memory_command_test.cpp
  src/platform/gtk/web_process_memory.cpp
  ${KELO_GENERATED_DIR}/embedded_assets_table.cpp
)
add_dependencies(kelo_shell_tests kelo_embed_assets)
target_link_libraries(kelo_shell_tests PRIVATE kelo_shell_core kelo_loopback_http_server PkgConfig::BROTLI_ENC
                                               GTest::gtest_main)
target_compile_definitions(kelo_shell_tests PRIVATE KELO_DIST_DIR="${KELO_DIST_DIR}" KELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(kelo_shell_tests PRIVATE ${KELO_WARNINGS})
gtest_discover_tests(kelo_shell_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)
