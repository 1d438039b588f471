# Catalogue request relay: a platform-free static library, its GoogleTest
# suite against a loopback HTTP server, its benchmark and, with KELO_FUZZ, the
# libFuzzer target for the request checks.

find_package(Threads REQUIRED)
get_filename_component(KELO_RELAY_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_library(kelo_relay STATIC
  ${KELO_RELAY_ROOT}/src/relay/catalog_headers.cpp
  ${KELO_RELAY_ROOT}/src/relay/catalog_request_check.cpp
  ${KELO_RELAY_ROOT}/src/relay/curl_transfer.cpp
  ${KELO_RELAY_ROOT}/src/relay/relay.cpp
  ${KELO_RELAY_ROOT}/src/relay/relay_client.cpp
  ${KELO_RELAY_ROOT}/src/relay/strict_json.cpp
  ${KELO_RELAY_ROOT}/src/relay/utf8_text.cpp
)
target_include_directories(kelo_relay PUBLIC ${KELO_RELAY_ROOT}/src)
target_link_libraries(kelo_relay PUBLIC PkgConfig::CURL nlohmann_json::nlohmann_json Threads::Threads)
target_compile_options(kelo_relay PRIVATE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)

if(KELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELO_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(KELO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(kelo_relay PUBLIC ${KELO_SANITIZERS})
  target_compile_options(kelo_relay PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(kelo_relay PUBLIC ${KELO_SANITIZERS})

  # simdjson is the fuzzer's second opinion on JSON, never part of the program.
  find_package(simdjson CONFIG REQUIRED)
  add_executable(kelo_relay_fuzz ${KELO_RELAY_ROOT}/tests/fuzz/catalog_request_check_fuzz.cpp)
  target_link_libraries(kelo_relay_fuzz PRIVATE kelo_relay simdjson::simdjson)
  target_compile_options(kelo_relay_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(kelo_relay_fuzz PRIVATE -fsanitize=fuzzer)
endif()

# Test helpers shared by the relay tests and the benchmark: the loopback HTTP
# server and a way to run helper programs (TLS server, certificate tool).
add_library(kelo_loopback_http_server STATIC
  ${KELO_RELAY_ROOT}/tests/native/support/child_process.cpp
  ${KELO_RELAY_ROOT}/tests/native/support/loopback_http_server.cpp)
target_include_directories(kelo_loopback_http_server PUBLIC ${KELO_RELAY_ROOT}/tests/native/support)
target_link_libraries(kelo_loopback_http_server PUBLIC Threads::Threads)

find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(kelo_relay_tests
  ${KELO_RELAY_ROOT}/tests/native/relay_answer_test.cpp
  ${KELO_RELAY_ROOT}/tests/native/relay_request_gate_test.cpp
  ${KELO_RELAY_ROOT}/tests/native/relay_tls_test.cpp
  ${KELO_RELAY_ROOT}/tests/native/relay_utf8_text_test.cpp
)
target_link_libraries(kelo_relay_tests PRIVATE kelo_relay kelo_loopback_http_server GTest::gtest_main)
gtest_discover_tests(kelo_relay_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS relay TIMEOUT 60)

add_executable(kelo_relay_bench EXCLUDE_FROM_ALL ${KELO_RELAY_ROOT}/bench/relay/relay_bench.cpp)
target_link_libraries(kelo_relay_bench PRIVATE kelo_relay kelo_loopback_http_server)
