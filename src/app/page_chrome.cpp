/*
 * Makes the decisions about menus, keys and dialogs as plain functions of their arguments, with no
 * state and no call into the web engine. The caller describes what happened and carries out what
 * comes back; an empty menu, false or no value means there is nothing for it to show or treat as a
 * reload.
 */
#include "app/page_chrome.hpp"

#include <algorithm>
#include <array>

namespace kelo::app {

std::string_view editActionLabel(EditAction action) {
  switch (action) {
    case EditAction::Cut: return "Ausschneiden";
    case EditAction::Copy: return "Kopieren";
    case EditAction::Paste: return "Einfügen";
    case EditAction::SelectAll: return "Alles auswählen";
  }
  return "";
}

std::vector<EditMenuEntry> pageContextMenu(bool insideEditableContent, std::span<const OfferedEdit> offered) {
  std::vector<EditMenuEntry> menu;
  if (!insideEditableContent) return menu;
  constexpr std::array ORDER{EditAction::Cut, EditAction::Copy, EditAction::Paste, EditAction::SelectAll};
  // Walks the fixed order rather than the offer, so an action offered twice appears once. An offer
  // of Paste, then Copy, gives Copy, then Paste, each with its own enabled state.
  for (const EditAction action : ORDER) {
    const auto found =
        std::find_if(offered.begin(), offered.end(), [action](const OfferedEdit& edit) { return edit.action == action; });
    if (found != offered.end()) menu.push_back({action, editActionLabel(action), found->enabled});
  }
  return menu;
}

bool reloadsPage(std::string_view keyName, bool control) {
  if (keyName == "F5" || keyName == "XF86Reload" || keyName == "XF86Refresh") return true;
  // Caps Lock yields "R" as well, without Shift.
  return control && (keyName == "r" || keyName == "R");
}

std::optional<NativeDialogButtons> nativeDialogFor(PageDialogKind kind) {
  switch (kind) {
    case PageDialogKind::Confirm: return NativeDialogButtons{DIALOG_CANCEL_LABEL, DIALOG_OK_LABEL};
    case PageDialogKind::Alert: return NativeDialogButtons{std::nullopt, DIALOG_OK_LABEL};
    // The page asks for no text and has no leave warning; the engine's own
    // handling stays for whatever a foreign frame might try.
    case PageDialogKind::Prompt:
    case PageDialogKind::BeforeUnload: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kelo::app
