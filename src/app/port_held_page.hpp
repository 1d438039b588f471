// The window's own page for a start at which another program holds the
// port the library's page is served at. The library's stored data belongs
// to that port's origin: opening the page anywhere else would show an empty
// library, and opening it there would show the other program's page. So the
// window says what is wrong and offers to try again; nothing stored is
// touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::app {

inline constexpr std::string_view PORT_HELD_RETRY_TEXT = "Erneut versuchen";

// A complete HTML document without scripts. Its one link, "Erneut
// versuchen", leads to `libraryUrl`; the shell takes that navigation as the
// request to try the port again.
std::string portHeldPage(std::uint16_t port, std::string_view libraryUrl);

}  // namespace kelo::app
