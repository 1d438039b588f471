/*
 * Builds the whole page as one string from fixed German text, the port number and the link to the
 * library. The style sheet is embedded, so showing the page needs no further request. Nothing is
 * kept between calls, and the same arguments give the same document.
 */
#include "app/port_held_page.hpp"

namespace kelo::app {
namespace {

// The page's own look (background, text and accent colours, font stack),
// written out: the stylesheet is served with the page, which is not
// reachable here.
constexpr std::string_view STYLE = R"(
:root { color-scheme: dark; background: #10100f; color: #f4f4f0;
  font-family: -apple-system, BlinkMacSystemFont, 'SF Pro Text', 'Segoe UI', Roboto, sans-serif; }
body { margin: 0; min-height: 100vh; display: grid; place-items: center; }
main { max-width: 560px; padding: 32px; }
h1 { font-size: 34px; letter-spacing: -0.04em; line-height: 1.05; margin: 0 0 20px; }
p { color: #a7a9a3; font-size: 16px; line-height: 1.55; margin: 0 0 14px; }
a.retry { display: inline-block; margin-top: 14px; padding: 12px 22px; border-radius: 999px;
  background: #c6f26a; color: #181712; font-weight: 650; text-decoration: none; }
a.retry:focus-visible { outline: 2px solid #f4f4f0; outline-offset: 3px; }
)";

}  // namespace

std::string portHeldPage(std::uint16_t port, std::string_view libraryUrl) {
  // Turned into decimal digits first: appending the 16-bit number itself to a string would add a
  // single character.
  const std::string portText = std::to_string(port);
  std::string html;
  // The charset is declared because the text below holds umlauts.
  html += "<!doctype html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>KELO DEVED</title>\n<style>";
  html += STYLE;
  html += "</style>\n</head>\n<body>\n<main>\n";
  html += "<h1>Deine Bibliothek kann gerade nicht geöffnet werden</h1>\n";
  html += "<p>Ein anderes Programm belegt auf diesem Rechner den Anschluss " + portText +
          ". KELO DEVED zeigt deine Bibliothek nur über diesen Anschluss an.</p>\n";
  html += "<p>Deine Favoriten, Playlists und importierten Titel sind unverändert gespeichert.</p>\n";
  html += "<p>Beende das andere Programm und versuche es dann erneut.</p>\n";
  html += "<a class=\"retry\" href=\"";
  // Inserted as it stands, so `libraryUrl` must already be fit for a double-quoted attribute.
  html += libraryUrl;
  html += "\">";
  html += PORT_HELD_RETRY_TEXT;
  html += "</a>\n</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace kelo::app
