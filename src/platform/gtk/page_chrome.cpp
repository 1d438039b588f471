/*
 * Connects GTK and WebKitGTK to the page rules in app: the colours, the context menu, the reload
 * keys and the script dialogs. attachPageChrome styles the window and hooks up three handlers,
 * each of which translates the engine's values, asks an app function and applies the answer
 * natively. The handlers share no state; an open dialog carries its request as signal data until
 * onDialogResponse settles it. Returning TRUE from a handler means that the event is dealt with
 * and the default behaviour is skipped.
 */
#include "platform/gtk/page_chrome.hpp"

#include <optional>
#include <string>
#include <vector>

#include "app/page_chrome.hpp"

namespace kelo::platform::gtk {
namespace {

using app::EditAction;

// Any stock action outside these four gives nothing and thereby drops out of the rebuilt menu.
std::optional<EditAction> editActionOf(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT: return EditAction::Cut;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY: return EditAction::Copy;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE: return EditAction::Paste;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return EditAction::SelectAll;
    default: return std::nullopt;
  }
}

// The inverse of editActionOf; an action added to one needs its counterpart in the other. The last
// return is reached only by a value outside the enumeration.
WebKitContextMenuAction stockActionOf(EditAction action) {
  switch (action) {
    case EditAction::Cut: return WEBKIT_CONTEXT_MENU_ACTION_CUT;
    case EditAction::Copy: return WEBKIT_CONTEXT_MENU_ACTION_COPY;
    case EditAction::Paste: return WEBKIT_CONTEXT_MENU_ACTION_PASTE;
    case EditAction::SelectAll: return WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL;
  }
  return WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
}

// An item without an action has no state to ask for and counts as enabled.
bool itemEnabled(WebKitContextMenuItem* item) {
  GAction* action = webkit_context_menu_item_get_gaction(item);
  return action == nullptr || g_action_get_enabled(action);
}

// Works in two passes: collect what the engine offers, then rebuild the menu from what the app
// chooses. From Back, Reload and an enabled Copy, only Copy reaches pageContextMenu.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  std::vector<app::OfferedEdit> offered;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (const auto action = editActionOf(webkit_context_menu_item_get_stock_action(item))) {
      offered.push_back({*action, itemEnabled(item)});
    }
  }
  const auto entries = app::pageContextMenu(webkit_hit_test_result_context_is_editable(hit), offered);
  if (entries.empty()) return TRUE;  // handled: no menu at all

  // Possible only now, as the enabled states had to be read from the old items; offered holds
  // plain values and does not refer to them.
  webkit_context_menu_remove_all(menu);
  for (const auto& entry : entries) {
    const std::string label(entry.label);
    auto* item = webkit_context_menu_item_new_from_stock_action_with_label(stockActionOf(entry.action), label.c_str());
    if (!entry.enabled) {
      // A GAction's enabled state can be read but not set through the general interface; only
      // GSimpleAction has a setter, hence the type check.
      if (auto* action = webkit_context_menu_item_get_gaction(item); action && G_IS_SIMPLE_ACTION(action)) {
        g_simple_action_set_enabled(G_SIMPLE_ACTION(action), FALSE);
      }
    }
    webkit_context_menu_append(menu, item);
  }
  // Lets the engine show the menu with its new content.
  return FALSE;
}

// Runs on the window, ahead of the default handler that passes keys on to the focused webview. A
// key without a name is let through.
gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  const char* name = gdk_keyval_name(event->keyval);
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  // Swallowed before the webview sees it: nothing may reload the page.
  return name != nullptr && app::reloadsPage(name, control) ? TRUE : FALSE;
}

std::optional<app::PageDialogKind> dialogKindOf(WebKitScriptDialogType type) {
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return app::PageDialogKind::Alert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return app::PageDialogKind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return app::PageDialogKind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: return app::PageDialogKind::BeforeUnload;
  }
  return std::nullopt;
}

// The answer has to be set before the close, which lets the waiting page continue. Only a
// confirmation takes a yes or no here. The unref matches the reference taken in onScriptDialog.
void onDialogResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* request = static_cast<WebKitScriptDialog*>(data);
  if (webkit_script_dialog_get_dialog_type(request) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    // Escape, the window's close button and "Abbrechen" all say no.
    webkit_script_dialog_confirm_set_confirmed(request, response == GTK_RESPONSE_OK);
  }
  webkit_script_dialog_close(request);
  webkit_script_dialog_unref(request);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Answers the page's alerts and confirmations with a dialog of the program's
// own, modal to the window, instead of the engine's one titled with the
// page's address. The page waits until the dialog is answered.
gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* request, gpointer window) {
  const auto kind = dialogKindOf(webkit_script_dialog_get_dialog_type(request));
  const auto buttons = kind ? app::nativeDialogFor(*kind) : std::nullopt;
  // An unknown dialog type, or one for which the app names no buttons, is left to the engine's own
  // dialog.
  if (!buttons) return FALSE;

  const std::string title(app::PAGE_DIALOG_TITLE);
  const std::string ok(buttons->okLabel);
  // The page's text is passed as an argument to "%s", so a message such as "50% done" is shown as
  // it is and not read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(window), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             buttons->cancelLabel ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
                             webkit_script_dialog_get_message(request));
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  if (buttons->cancelLabel) {
    const std::string cancel(*buttons->cancelLabel);
    gtk_dialog_add_button(GTK_DIALOG(dialog), cancel.c_str(), GTK_RESPONSE_CANCEL);
  }
  gtk_dialog_add_button(GTK_DIALOG(dialog), ok.c_str(), GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  // The extra reference keeps the request alive after this handler returns, so that the answer can
  // come later from onDialogResponse.
  webkit_script_dialog_ref(request);
  g_signal_connect(dialog, "response", G_CALLBACK(onDialogResponse), request);
  gtk_widget_show_all(dialog);
  return TRUE;
}

}  // namespace

void attachPageChrome(GtkWindow* window, WebKitWebView* view) {
  const auto& background = app::PAGE_BACKGROUND;
  // GdkRGBA wants channels from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2. Dividing by a double
  // keeps whole-number channels from being cut to 0.
  const GdkRGBA rgba{background.red / 255.0, background.green / 255.0, background.blue / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &rgba);

  // The window behind the webview, and the program's own dialogs, in the
  // dark theme from the first frame.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  auto* css = gtk_css_provider_new();
  const std::string rule = "window.kelo-main { background-color: " + std::string(app::PAGE_BACKGROUND_CSS) + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  auto* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  // Must match the class in the rule above. The provider is added to this window's style context
  // alone, so other widgets do not see the rule.
  gtk_style_context_add_class(style, "kelo-main");
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context holds its own reference by now.
  g_object_unref(css);

  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
  // The window is passed along as the parent for the dialogs.
  g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), window);
}

}  // namespace kelo::platform::gtk
