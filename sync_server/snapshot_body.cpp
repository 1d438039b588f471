#include "snapshot_body.hpp"

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "snapshot_validity.hpp"

namespace kelo::sync {
namespace {

using nlohmann::json;

// Walks the JSON once without building it and stops at the first syntax error
// or at nesting deeper than MAX_SNAPSHOT_NESTING.
struct NestingGuard : nlohmann::json_sax<json> {
  int depth = 0;

  bool enter() { return ++depth <= MAX_SNAPSHOT_NESTING; }
  bool leave() {
    --depth;
    return true;
  }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

SnapshotBodyVerdict readSnapshotBody(std::string_view body) {
  // A NUL byte is never part of JSON text; rejecting it here keeps any reader
  // that stops at a NUL from seeing a different document than the bytes stored.
  if (body.find('\0') != std::string_view::npos) return SnapshotBodyVerdict::NotJson;

  NestingGuard guard;
  if (!json::sax_parse(body.begin(), body.end(), &guard)) return SnapshotBodyVerdict::NotJson;

  const json value = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return SnapshotBodyVerdict::NotJson;
  return isValidSnapshot(value) ? SnapshotBodyVerdict::Snapshot : SnapshotBodyVerdict::NotSnapshot;
}

}  // namespace kelo::sync
