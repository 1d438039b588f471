/*
 * Checks the content type chosen for a path and its bytes: a known extension decides first, and
 * the content is looked at when the extension settles nothing. The table below feeds one test,
 * with one expected type for each pair.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

namespace kelo::assets {
namespace {

struct TypeCase {
  const char* path;
  // A std::string and not a C string, because several samples contain zero bytes and are built
  // with an explicit length.
  std::string bytes;
  const char* type;
};

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, FollowsExtensionThenContent) {
  EXPECT_EQ(contentTypeFor(GetParam().path, GetParam().bytes), GetParam().type);
}

// The last two text cases differ in encoding: "Zoë" is valid UTF-8 and counts as text, while a
// lone byte E9 is not and falls back to plain bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentType,
    ::testing::Values(
        TypeCase{"/index.html", "<!doctype html>", "text/html; charset=utf-8"},
        TypeCase{"/assets/index-1a2b.js", "export{}", "text/javascript"},
        TypeCase{"/assets/index-1a2b.css", "body{}", "text/css"},
        TypeCase{"/favicon.svg", "<svg/>", "image/svg+xml"},
        TypeCase{"/assets/taglib-web-1a2b.wasm", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
        // The extension wins over the content.
        TypeCase{"/odd.js", std::string("\x89PNG\r\n\x1a\n", 8), "text/javascript"},
        TypeCase{"/icon-192.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"},
        TypeCase{"/manifest.webmanifest", R"({"name":"KELO DEVED","icons":[]})", "application/manifest+json"},
        TypeCase{"/licenses.txt", "MIT License\n\nCopyright (c) Zoë\n", "text/plain; charset=utf-8"},
        // JSON that is not an object is not a manifest.
        TypeCase{"/numbers.json", "[1,2]", "text/plain; charset=utf-8"},
        TypeCase{"/blob.bin", std::string("\x00\x01\x02", 3), "application/octet-stream"},
        TypeCase{"/latin1.txt", "caf\xe9", "application/octet-stream"}));

}  // namespace
}  // namespace kelo::assets
