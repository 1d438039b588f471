# The self-updater: a platform-free library (manifest, Semantic Versioning,
# minisign signatures with libsodium, libcurl transfers), the compiled-in
# signing key and installer command, and a small test tool that compares
# versions.
#
# The public key comes from packaging/update-key.pub (Base64 of a minisign
# public-key file). A test build (KELO_AUTOMATION) instead makes a throwaway
# key pair with `minisign` in the build folder and compiles in its public
# half; the tests sign with the secret half found beside it.

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

set(KELO_INSTALLER_COMMAND "" CACHE STRING
    "Program run with the verified update package (default: the packaged install-update script)")
set(KELO_PACKAGED_INSTALLER "/usr/lib/kelo-deved/install-update")

if(KELO_AUTOMATION)
  set(KELO_TEST_KEY_DIR ${CMAKE_BINARY_DIR}/test-update-key)
  if(NOT EXISTS ${KELO_TEST_KEY_DIR}/update.pub)
    find_program(MINISIGN minisign REQUIRED)
    file(MAKE_DIRECTORY ${KELO_TEST_KEY_DIR})
    execute_process(
      COMMAND ${MINISIGN} -G -W -p ${KELO_TEST_KEY_DIR}/update.pub -s ${KELO_TEST_KEY_DIR}/update.key
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND base64 -w0 ${KELO_TEST_KEY_DIR}/update.pub OUTPUT_VARIABLE KELO_UPDATE_KEY
                  COMMAND_ERROR_IS_FATAL ANY)
  set(KELO_UPDATE_KEY_SOURCE "a throwaway test key")
  if(NOT KELO_INSTALLER_COMMAND)
    set(KELO_INSTALLER_COMMAND ${PROJECT_SOURCE_DIR}/tests/fakes/record_installer.sh)
  endif()
else()
  set(KELO_UPDATE_KEY_SOURCE "packaging/update-key.pub")
  file(READ ${PROJECT_SOURCE_DIR}/packaging/update-key.pub KELO_UPDATE_KEY)
  if(NOT KELO_INSTALLER_COMMAND)
    set(KELO_INSTALLER_COMMAND ${KELO_PACKAGED_INSTALLER})
  endif()
endif()
string(STRIP "${KELO_UPDATE_KEY}" KELO_UPDATE_KEY)
configure_file(${PROJECT_SOURCE_DIR}/src/config/update_key.cpp.in ${KELO_GENERATED_DIR}/update_key.cpp @ONLY)

add_library(kelo_updater STATIC
  src/updater/http_fetch.cpp
  src/updater/minisign_verify.cpp
  src/updater/package_file.cpp
  src/updater/rfc3339.cpp
  src/updater/semver.cpp
  src/updater/signature_file.cpp
  src/updater/update_manifest.cpp
  src/updater/updater.cpp
)
target_include_directories(kelo_updater PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelo_updater PUBLIC PkgConfig::CURL PkgConfig::SODIUM nlohmann_json::nlohmann_json)
target_compile_options(kelo_updater PRIVATE ${KELO_WARNINGS})

# Test build: reads "a b" version pairs, one a line, and prints -1, 0 or 1
# for each (or "invalid"); the precedence test feeds it pairs judged by npm's
# semver package.
if(KELO_AUTOMATION)
  add_executable(kelo_semver_compare tests/native/support/semver_compare.cpp)
  target_link_libraries(kelo_semver_compare PRIVATE kelo_updater)
  set_target_properties(kelo_semver_compare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
