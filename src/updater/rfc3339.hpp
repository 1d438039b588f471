// Whether a text is an RFC 3339 date-time ("2026-01-31T12:00:00Z",
// "2026-01-31T12:00:00.5+01:00"). Pure.
#pragma once

#include <string_view>

namespace kelo::updater {

// Checks the form and the ranges of every field: real calendar days (leap
// years included), hours 0–23, minutes 0–59, seconds 0–60 (a leap second),
// offsets up to ±23:59.
bool isRfc3339DateTime(std::string_view text);

}  // namespace kelo::updater
