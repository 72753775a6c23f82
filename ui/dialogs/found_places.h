#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace flimbrel {

// A place the open dialog offers beside the computer's root and the home folder.
struct FoundPlace {
    QByteArray folder;
    QString caption;
    bool isDrive = false;
};

// The drives a user plugs in or mounts (USB sticks, other disks): block devices mounted under
// /media, /run/media or /mnt, from the text of /proc/self/mountinfo. System mounts (the root,
// /boot, loop images of packages) are left out.
std::vector<FoundPlace> mountedDrives(const QByteArray& mountInfo);

// The desktop's bookmarks, from the text of GTK's bookmarks file: one "file://" address a line,
// optionally followed by a caption. Other addresses (network ones) are left out.
std::vector<FoundPlace> gtkBookmarks(const QByteArray& bookmarks);

// Reads both from the system; blocks as long as the storage does, so call it off the
// window's thread. `bookmarksFile` is where GTK keeps them.
std::vector<FoundPlace> findPlaces(const QByteArray& bookmarksFile);

}  // namespace flimbrel
