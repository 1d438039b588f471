// The desktop notification after an import of audio files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bridge.hpp"
#include "platform/notifier.hpp"

namespace kelo::notify {

inline constexpr std::string_view IMPORT_NOTIFICATION_TITLE = "KELO DEVED";
inline constexpr std::string_view ONLY_IN_MAIN_WINDOW = "Diese Aktion ist nur im KELO-Hauptfenster verfügbar.";

// "<count> Musikdatei(en) offline verfügbar"; no singular, no separators.
std::string importNotificationBody(std::uint32_t count);

// The failure text, or nothing when the notification was handed over.
std::optional<std::string> notifyImport(std::string_view window, std::uint32_t count, platform::Notifier& notifier);

// Registers the synchronous command notify_import {count}.
void registerNotifyImport(bridge::Bridge& bridge, platform::Notifier& notifier);

}  // namespace kelo::notify
