// The rules for what the web engine may show of itself around the page.
#include "app/page_chrome.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo::app {
namespace {

std::vector<std::string> labelsOf(const std::vector<EditMenuEntry>& menu) {
  std::vector<std::string> labels;
  for (const auto& entry : menu) labels.emplace_back(entry.label);
  return labels;
}

// Entries that are offered and enabled make no difference here: outside editable content the
// result is empty.
TEST(PageContextMenu, OutsideEditableContentThereIsNoMenuAtAll) {
  const OfferedEdit offered[] = {{EditAction::Copy, true}, {EditAction::SelectAll, true}};
  EXPECT_TRUE(pageContextMenu(false, offered).empty());
  EXPECT_TRUE(pageContextMenu(false, {}).empty());
}

// Five offers become four entries, since Paste was offered twice. The order is cut, copy, paste,
// select all, although the engine began with select all. Whether an entry is enabled is taken from
// the offer, so a disabled action is still listed.
TEST(PageContextMenu, InsideATextFieldOnlyTheEditingEntriesInGermanInAFixedOrder) {
  // The engine's order and repeats do not matter; what it did not offer stays out.
  const OfferedEdit offered[] = {{EditAction::SelectAll, true},
                                 {EditAction::Paste, true},
                                 {EditAction::Copy, false},
                                 {EditAction::Cut, false},
                                 {EditAction::Paste, true}};
  const auto menu = pageContextMenu(true, offered);
  EXPECT_EQ(labelsOf(menu), (std::vector<std::string>{"Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen"}));
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_FALSE(menu[0].enabled);  // nothing selected: cut and copy stay greyed out
  EXPECT_FALSE(menu[1].enabled);
  EXPECT_TRUE(menu[2].enabled);
  EXPECT_EQ(menu[3].action, EditAction::SelectAll);

  const OfferedEdit pasteOnly[] = {{EditAction::Paste, true}};
  EXPECT_EQ(labelsOf(pageContextMenu(true, pasteOnly)), (std::vector<std::string>{"Einfügen"}));
  // Being in a text field is not enough: with nothing offered the menu stays empty.
  EXPECT_TRUE(pageContextMenu(true, {}).empty());
}

// One key press and whether it would reload the page; the name alone does not decide it, since
// Control can change the answer.
struct KeyCase {
  const char* keyName;
  bool control;
  bool reloads;
};

// F5 counts with and without Control, the letter r only with it, because alone it is ordinary
// typing. Capital R is listed as well, since the key has that name with Shift or Caps Lock.
// Control with another key, such as k or F6, must get through.
TEST(ReloadKeys, TheBrowserReloadKeysAreSwallowedAndNoOthers) {
  const KeyCase cases[] = {
      {"F5", false, true},         {"F5", true, true},           {"r", true, true},
      {"R", true, true},           {"XF86Reload", false, true},  {"XF86Refresh", false, true},
      {"r", false, false},         {"R", false, false},          {"F4", false, false},
      {"F6", true, false},         {"space", false, false},      {"Escape", false, false},
      {"k", true, false},          {"Left", false, false},
  };
  for (const auto& key : cases) {
    // The message names the key and Control, as the loop would not otherwise tell which row
    // failed.
    EXPECT_EQ(reloadsPage(key.keyName, key.control), key.reloads)
        << key.keyName << (key.control ? " with Control" : "");
  }
}

TEST(PageDialogs, ConfirmationsAskWithGermanButtonsAlertsOnlyInform) {
  const auto confirm = nativeDialogFor(PageDialogKind::Confirm);
  ASSERT_TRUE(confirm.has_value());
  EXPECT_EQ(confirm->cancelLabel, "Abbrechen");
  EXPECT_EQ(confirm->okLabel, "OK");

  const auto alert = nativeDialogFor(PageDialogKind::Alert);
  ASSERT_TRUE(alert.has_value());
  // No cancel label means the alert has OK as its single button, so there is nothing to choose.
  EXPECT_FALSE(alert->cancelLabel.has_value());
  EXPECT_EQ(alert->okLabel, "OK");

  // An empty result means there is no native dialog for this kind; the caller has to handle that
  // before it reads any labels.
  EXPECT_FALSE(nativeDialogFor(PageDialogKind::Prompt).has_value());
  EXPECT_FALSE(nativeDialogFor(PageDialogKind::BeforeUnload).has_value());
  EXPECT_EQ(PAGE_DIALOG_TITLE, "KELO DEVED");
}

}  // namespace
}  // namespace kelo::app
