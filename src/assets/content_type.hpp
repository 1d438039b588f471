// Content type of a stored UI file.
#pragma once

#include <string>
#include <string_view>

namespace kelo::assets {

// By extension for pages, scripts, stylesheets and SVG; every other file
// (icons, the web manifest, the licence text) is typed from its bytes.
std::string contentTypeFor(std::string_view path, std::string_view bytes);

}  // namespace kelo::assets
