// The German failure sentences of the catalogue relay. The page receives them
// verbatim as the rejection value of its call and maps some of them.
#pragma once

namespace kelo::relay::messages {

inline constexpr const char* INVALID_REQUEST = "Ungültige YouTube-Music-Anfrage.";
inline constexpr const char* INVALID_ARTIST_PROFILE = "Ungültiges Künstlerprofil.";
inline constexpr const char* QUERY_LENGTH = "Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein.";
inline constexpr const char* NOT_ANSWERED = "YouTube Music hat die Suche gerade nicht beantwortet.";
inline constexpr const char* INVALID_ANSWER = "YouTube Music hat eine ungültige Antwort gesendet.";

}  // namespace kelo::relay::messages
