// `UiPermissionSet`: the built-in shell operations a window's page may
// invoke, as one table of 94 granted operations in 10 groups, granted to the
// window `main`. The program's own commands are not governed by this set;
// they are always callable and make their own checks.
//
// Names are "group:operation". A granted operation the shell does not
// provide answers "… is not available in this shell"; the operations listed
// as refused, and everything outside both lists, are refused.
#pragma once

#include <span>
#include <string_view>

namespace kelo::bridge {

inline constexpr std::string_view OP_EVENT_LISTEN = "event:listen";
inline constexpr std::string_view OP_EVENT_UNLISTEN = "event:unlisten";
inline constexpr std::string_view OP_UPDATER_CHECK = "updater:check";
inline constexpr std::string_view OP_UPDATER_DOWNLOAD_AND_INSTALL = "updater:download_and_install";

struct GrantedOperation {
  std::string_view group;
  std::string_view name;
};

class UiPermissionSet {
 public:
  // The whole granted table, in group order.
  static std::span<const GrantedOperation> granted();
  // Built-in operations that exist but are never granted: everything that
  // changes a window or webview, the desktop-notification service, and the
  // updater's separate download and install steps.
  static std::span<const std::string_view> refused();

  bool allows(std::string_view window, std::string_view operation) const;
  // Whether the bridge answers this name itself (granted or refused), as
  // opposed to the program's own commands.
  static bool isBuiltIn(std::string_view operation);
};

}  // namespace kelo::bridge
