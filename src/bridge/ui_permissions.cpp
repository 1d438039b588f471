/*
 * Answers from two constant tables whether a window may invoke a built-in operation and whether a
 * name is a built-in at all. allows() checks the window label and then looks only at the granted
 * table, while isBuiltIn() looks at both tables and takes no window. A name in neither table is
 * therefore neither allowed nor built in, which is how the program's own commands are told apart.
 * The tables are compile-time data with no run-time state, so calls may come in any order.
 */
#include "bridge/ui_permissions.hpp"

#include <algorithm>
#include <iterator>

#include "config/shell_config.hpp"

namespace kelo::bridge {
namespace {

// Each row pairs a group with the full operation name. Lookups compare only the name, so the group
// never affects a decision. Names that have an OP_ constant in the header use it here, so the
// table and other users of the constant cannot drift apart in spelling.
constexpr GrantedOperation GRANTED[] = {
    // application (8)
    {"application", "app:name"},
    {"application", "app:version"},
    {"application", "app:identifier"},
    {"application", "app:bundle_type"},
    {"application", "app:shell_version"},
    {"application", "app:supports_multiple_windows"},
    {"application", "app:register_listener"},
    {"application", "app:remove_listener"},
    // events (4)
    {"events", OP_EVENT_LISTEN},
    {"events", OP_EVENT_UNLISTEN},
    {"events", "event:emit"},
    {"events", "event:emit_to"},
    // images (5)
    {"images", "image:from_bytes"},
    {"images", "image:from_path"},
    {"images", "image:new"},
    {"images", "image:rgba"},
    {"images", "image:size"},
    // menus (22)
    {"menus", "menu:new"},
    {"menus", "menu:create_default"},
    {"menus", "menu:text"},
    {"menus", "menu:set_text"},
    {"menus", "menu:is_enabled"},
    {"menus", "menu:set_enabled"},
    {"menus", "menu:is_checked"},
    {"menus", "menu:set_checked"},
    {"menus", "menu:set_accelerator"},
    {"menus", "menu:set_icon"},
    {"menus", "menu:insert"},
    {"menus", "menu:append"},
    {"menus", "menu:prepend"},
    {"menus", "menu:remove"},
    {"menus", "menu:remove_at"},
    {"menus", "menu:items"},
    {"menus", "menu:get"},
    {"menus", "menu:popup"},
    {"menus", "menu:set_as_app_menu"},
    {"menus", "menu:set_as_window_menu"},
    {"menus", "menu:set_as_windows_menu_for_macos"},
    {"menus", "menu:set_as_help_menu_for_macos"},
    // paths (8)
    {"paths", "path:resolve_directory"},
    {"paths", "path:resolve"},
    {"paths", "path:normalize"},
    {"paths", "path:join"},
    {"paths", "path:dirname"},
    {"paths", "path:basename"},
    {"paths", "path:extname"},
    {"paths", "path:is_absolute"},
    // resources (1)
    {"resources", "resources:close"},
    // tray (12)
    {"tray", "tray:new"},
    {"tray", "tray:get_by_id"},
    {"tray", "tray:remove_by_id"},
    {"tray", "tray:set_icon"},
    {"tray", "tray:set_icon_as_template"},
    {"tray", "tray:set_icon_with_as_template"},
    {"tray", "tray:set_menu"},
    {"tray", "tray:set_tooltip"},
    {"tray", "tray:set_title"},
    {"tray", "tray:set_visible"},
    {"tray", "tray:set_temp_dir_path"},
    {"tray", "tray:set_show_menu_on_left_click"},
    // updater (2)
    {"updater", OP_UPDATER_CHECK},
    {"updater", OP_UPDATER_DOWNLOAD_AND_INSTALL},
    // webview (4)
    {"webview", "webview:list"},
    {"webview", "webview:position"},
    {"webview", "webview:size"},
    {"webview", "webview:toggle_devtools"},
    // window (28)
    {"window", "window:list"},
    {"window", "window:title"},
    {"window", "window:theme"},
    {"window", "window:scale_factor"},
    {"window", "window:inner_position"},
    {"window", "window:outer_position"},
    {"window", "window:inner_size"},
    {"window", "window:outer_size"},
    {"window", "window:cursor_position"},
    {"window", "window:is_always_on_top"},
    {"window", "window:is_closable"},
    {"window", "window:is_decorated"},
    {"window", "window:is_enabled"},
    {"window", "window:is_focused"},
    {"window", "window:is_fullscreen"},
    {"window", "window:is_maximizable"},
    {"window", "window:is_maximized"},
    {"window", "window:is_minimizable"},
    {"window", "window:is_minimized"},
    {"window", "window:is_resizable"},
    {"window", "window:is_visible"},
    {"window", "window:available_monitors"},
    {"window", "window:current_monitor"},
    {"window", "window:primary_monitor"},
    {"window", "window:monitor_from_point"},
    {"window", "window:activity_name"},
    {"window", "window:scene_identifier"},
    {"window", "window:toggle_maximize"},
};
// Adding or dropping a row stops the build until this number is changed too, so the granted set
// cannot grow unnoticed. The counts beside the group headings are not checked by the compiler;
// they add up as 8 + 4 + 5 + 22 + 8 + 1 + 12 + 2 + 4 + 28 = 94.
static_assert(std::size(GRANTED) == 94);

// allows() never reads this table: a name is denied because it is missing from GRANTED, not
// because it stands here. What a row here changes is isBuiltIn(). For "window:close",
// allows("main", …) is false and isBuiltIn() is true; without its row isBuiltIn() would turn false
// as well, and the name would count as one of the program's own commands. A name put in both
// tables would be allowed for the main window.
constexpr std::string_view REFUSED[] = {
    // window changes
    "window:create", "window:close", "window:destroy", "window:show", "window:hide", "window:minimize",
    "window:unminimize", "window:maximize", "window:unmaximize", "window:set_size", "window:set_min_size",
    "window:set_max_size", "window:set_position", "window:set_title", "window:set_focus", "window:set_fullscreen",
    "window:set_decorations", "window:set_always_on_top", "window:set_resizable", "window:set_closable",
    "window:set_enabled", "window:set_icon", "window:set_cursor_position", "window:start_dragging",
    "window:request_user_attention", "window:center",
    // webview changes
    "webview:create", "webview:close", "webview:set_size", "webview:set_position", "webview:set_focus",
    "webview:reparent", "webview:set_zoom", "webview:show", "webview:hide", "webview:navigate",
    // desktop notifications: the page uses notify_import instead
    "notification:notify", "notification:request_permission", "notification:is_permission_granted",
    "notification:show",
    // the updater's separate steps
    "updater:download", "updater:install",
    // changing the application
    "app:set_theme", "app:exit"};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const GrantedOperation> UiPermissionSet::granted() { return GRANTED; }

std::span<const std::string_view> UiPermissionSet::refused() { return REFUSED; }

// Both comparisons are by content, exact and case-sensitive: "main" with "app:name" is allowed,
// "main" with "App:name" is not. A label other than the main window's fails at once, before the
// table is searched.
bool UiPermissionSet::allows(std::string_view window, std::string_view operation) const {
  return window == config::MAIN_WINDOW_LABEL &&
         std::any_of(std::begin(GRANTED), std::end(GRANTED), [&](const auto& op) { return op.name == operation; });
}

// True does not mean permitted; the window's right to the operation is a separate question for
// allows().
bool UiPermissionSet::isBuiltIn(std::string_view operation) {
  return std::any_of(std::begin(GRANTED), std::end(GRANTED), [&](const auto& op) { return op.name == operation; }) ||
         std::find(std::begin(REFUSED), std::end(REFUSED), operation) != std::end(REFUSED);
}

}  // namespace kelo::bridge
