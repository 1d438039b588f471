// The built-in shell operations a window's page may invoke. The program's
// own commands are not governed by this set; they make their own checks.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace kelo::bridge {

inline constexpr std::string_view OP_EVENT_LISTEN = "event:listen";
inline constexpr std::string_view OP_EVENT_UNLISTEN = "event:unlisten";

class UiPermissionSet {
 public:
  // The set granted to the window `main`.
  UiPermissionSet();
  bool allows(std::string_view window, std::string_view operation) const;
  // Every operation the bridge implements itself, granted or not.
  static bool isBuiltIn(std::string_view operation);

 private:
  std::set<std::string, std::less<>> grantedToMain_;
};

}  // namespace kelo::bridge
