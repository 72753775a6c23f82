#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace flimbrel {

// One entry of a folder as the open dialog lists it. Links are followed: a link to a folder
// is a folder, a link to a file shows that file's size and date.
struct FolderEntry {
    QByteArray name;  // exactly the bytes the system gave: not necessarily valid UTF-8
    qint64 size = 0;
    qint64 modifiedMs = 0;  // since the epoch
    bool isFolder = false;
    bool detailsKnown = true;  // false when the entry could not be looked at (a broken link)
};

enum class FolderState : std::uint8_t {
    Loading,     // asked for, not read yet
    Listed,      // read; the entries are all there is
    NotAFolder,  // no such folder: missing, or a file
    Unreadable,  // a folder, but its entries cannot be read
};

// A folder read from start to end: its state and its entries, folders first, then files, each
// in natural order.
struct FolderListing {
    QByteArray folder;
    FolderState state = FolderState::Loading;
    std::vector<FolderEntry> entries;
    int watch = -1;  // the change watch set on the folder before it was read, if any
};

}  // namespace flimbrel
