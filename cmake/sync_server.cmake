# kelo-sync-server: the reference server of the device-sync protocol, a second
# program beside the player. Its rules and store (SQLite or PostgreSQL) are one
# platform-free library (tested without sockets); the HTTPS layer over
# libmicrohttpd with GnuTLS, driven from a GLib main loop, is the program.

find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(SYNC_MHD REQUIRED IMPORTED_TARGET libmicrohttpd>=0.9.75)
pkg_check_modules(SYNC_GNUTLS REQUIRED IMPORTED_TARGET gnutls)
pkg_check_modules(SYNC_GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(SYNC_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SYNC_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SYNC_PQ REQUIRED IMPORTED_TARGET libpq)

set(KELO_SYNC_ROOT ${PROJECT_SOURCE_DIR}/sync_server)
set(KELO_SYNC_WARNINGS $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)

add_library(kelo_sync_core STATIC
  ${KELO_SYNC_ROOT}/connection_deadlines.cpp
  ${KELO_SYNC_ROOT}/entity_tag.cpp
  ${KELO_SYNC_ROOT}/failure_throttle.cpp
  ${KELO_SYNC_ROOT}/key_admin.cpp
  ${KELO_SYNC_ROOT}/postgres_store.cpp
  ${KELO_SYNC_ROOT}/snapshot_body.cpp
  ${KELO_SYNC_ROOT}/snapshot_validity.cpp
  ${KELO_SYNC_ROOT}/sync_keys.cpp
  ${KELO_SYNC_ROOT}/sqlite_store.cpp
  ${KELO_SYNC_ROOT}/sync_protocol.cpp
  ${KELO_SYNC_ROOT}/sync_store.cpp
)
target_include_directories(kelo_sync_core PUBLIC ${KELO_SYNC_ROOT})
target_link_libraries(kelo_sync_core PUBLIC nlohmann_json::nlohmann_json PkgConfig::SYNC_SODIUM PkgConfig::SYNC_SQLITE PkgConfig::SYNC_PQ)
target_compile_options(kelo_sync_core PRIVATE ${KELO_SYNC_WARNINGS})

add_executable(kelo-sync-server
  ${KELO_SYNC_ROOT}/main.cpp
  ${KELO_SYNC_ROOT}/connection_acceptor.cpp
  ${KELO_SYNC_ROOT}/http_daemon_loop.cpp
  ${KELO_SYNC_ROOT}/https_server.cpp
  ${KELO_SYNC_ROOT}/limit_options.cpp
  ${KELO_SYNC_ROOT}/listen_socket.cpp
)
target_link_libraries(kelo-sync-server PRIVATE kelo_sync_core PkgConfig::SYNC_MHD PkgConfig::SYNC_GNUTLS PkgConfig::SYNC_GIO)
target_compile_options(kelo-sync-server PRIVATE ${KELO_SYNC_WARNINGS})
set_target_properties(kelo-sync-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(kelo-sync-server PRIVATE $<$<CONFIG:Release>:-s>)
install(TARGETS kelo-sync-server RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelo-sync-server.service DESTINATION lib/systemd/system)

add_executable(kelo_sync_server_tests
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_connection_deadlines_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_entity_tag_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_failure_throttle_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_key_admin_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_protocol_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/native/sync_server_snapshot_validity_test.cpp
)
target_link_libraries(kelo_sync_server_tests PRIVATE kelo_sync_core GTest::gtest_main)
target_compile_definitions(kelo_sync_server_tests PRIVATE
  KELO_SYNC_CASES_FILE="${PROJECT_SOURCE_DIR}/tests/fixtures/sync/snapshot-validity-cases.json")
target_compile_options(kelo_sync_server_tests PRIVATE ${KELO_SYNC_WARNINGS})
gtest_discover_tests(kelo_sync_server_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS sync_server TIMEOUT 60)
