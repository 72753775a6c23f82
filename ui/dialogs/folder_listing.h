#pragma once

#include <QByteArray>
#include <atomic>

#include "ui/dialogs/folder_entry.h"

namespace flimbrel {

// Reads a folder's entries and looks at each (links followed), leaving out hidden ones (names
// starting with a dot), and sorts them for display. It blocks for as long as the storage takes:
// call it on a thread of its own. When `abandoned` turns true it stops early; what it returns
// then is incomplete and meant to be thrown away.
FolderListing listFolder(const QByteArray& folder, const std::atomic<bool>& abandoned);

}  // namespace flimbrel
