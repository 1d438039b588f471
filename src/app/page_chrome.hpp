// What the web engine may show of itself around the page. The program is a
// desktop player, not a browser: the window is dark before the page paints,
// right-click offers no Back, Reload or Inspect, no key reloads the page
// (that would stop the music and empty the queue), and the page's
// confirmations come as the program's own dialogs, in German.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelo::app {

struct RgbColor {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

// The page's background; window and webview show it from the first frame.
inline constexpr RgbColor PAGE_BACKGROUND{0x10, 0x10, 0x0f};
inline constexpr std::string_view PAGE_BACKGROUND_CSS = "#10100f";

// --- context menu -------------------------------------------------------------

enum class EditAction { Cut, Copy, Paste, SelectAll };

// An editing entry the engine put into its menu, and whether it could run now.
struct OfferedEdit {
  EditAction action;
  bool enabled;
};

struct EditMenuEntry {
  EditAction action;
  std::string_view label;
  bool enabled;
};

std::string_view editActionLabel(EditAction action);

// The menu the page gets on a right-click. Outside editable content: none at
// all. Inside a text field: only cut, copy, paste and select-all, those the
// engine offered, in that order, with German labels; everything else the
// engine offered (spelling, emoji, input methods, reload) is dropped.
std::vector<EditMenuEntry> pageContextMenu(bool insideEditableContent, std::span<const OfferedEdit> offered);

// --- keys -------------------------------------------------------------------------

// True for the keys a browser reloads the page with: F5 with any modifier,
// Control+R (also with Shift) and the keyboard's own reload keys. `keyName`
// is the key's symbolic name ("F5", "r", "R", "XF86Reload").
bool reloadsPage(std::string_view keyName, bool control);

// --- dialogs --------------------------------------------------------------------

enum class PageDialogKind { Alert, Confirm, Prompt, BeforeUnload };

inline constexpr std::string_view PAGE_DIALOG_TITLE = "KELO DEVED";
inline constexpr std::string_view DIALOG_CANCEL_LABEL = "Abbrechen";
inline constexpr std::string_view DIALOG_OK_LABEL = "OK";

struct NativeDialogButtons {
  // Absent for a dialog that only informs; Escape and closing the dialog
  // always mean the cancel answer.
  std::optional<std::string_view> cancelLabel;
  std::string_view okLabel;
};

// The page's dialogs the shell answers with a native dialog of its own
// (alerts and confirmations), or nothing for those left to the engine.
std::optional<NativeDialogButtons> nativeDialogFor(PageDialogKind kind);

}  // namespace kelo::app
