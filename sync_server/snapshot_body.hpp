// Reads the body of a save: JSON text that must be a valid library snapshot.
#pragma once

#include <string_view>

namespace kelo::sync {

enum class SnapshotBodyVerdict {
  Snapshot,     // JSON and a valid snapshot: may be stored as it is
  NotJson,      // not one JSON value (bad syntax, bad UTF-8, a NUL byte, nesting too deep)
  NotSnapshot,  // JSON, but not a valid snapshot
};

// Snapshots nest four levels deep (snapshot, list, playlist, track) plus
// whatever extra fields a track carries; no real library comes near this,
// while a body of nothing but brackets would otherwise cost memory in
// proportion to its size times the size of a parsed value.
inline constexpr int MAX_SNAPSHOT_NESTING = 64;

SnapshotBodyVerdict readSnapshotBody(std::string_view body);

}  // namespace kelo::sync
