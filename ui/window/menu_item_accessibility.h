#pragma once

namespace flimbrel {

// The window shows its shortcuts after a tab in the item's caption ("Exit\tEsc"), as it matches
// them itself rather than through Qt. Screen readers then hear such an item by its caption alone
// and get the shortcut as the item's key binding. Safe to call more than once: the items are
// registered with Qt's accessibility the first time only.
void announceMenuShortcutsAsKeyBindings();

}  // namespace flimbrel
