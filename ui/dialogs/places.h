#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <vector>

#include "engine/threads/newest_work.h"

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

// The desktop's Desktop and Pictures folders, from the text of the XDG user folders file
// (user-dirs.dirs: `XDG_DESKTOP_DIR="$HOME/Desktop"`), in that order. A folder set to the home
// folder itself is switched off, as the file's convention has it.
std::vector<FoundPlace> xdgUserFolders(const QByteArray& userDirs, const QByteArray& home);

// Reads all three from the system; blocks as long as the storage does, so call it off the
// window's thread. `configFolder` is where the desktop keeps its settings ($XDG_CONFIG_HOME).
std::vector<FoundPlace> findPlaces(const QByteArray& configFolder);

// The places at the open dialog's left: the computer's root, the home folder, the desktop's
// Desktop and Pictures folders, the drives a user mounted and the desktop's bookmarks (found off
// the window's thread, shown once found), and the folder the dialog opened in. No folder is
// offered twice: the folder the dialog opened in gives way to a place found for it.
class PlacesBar : public QListWidget {
    Q_OBJECT

public:
    explicit PlacesBar(QWidget* parent = nullptr);

    void setStartFolder(const QByteArray& folder);

signals:
    void folderPicked(const QByteArray& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPlace(const QIcon& icon, const QString& caption, const QByteArray& folder, int row = -1);
    void addFound(const std::vector<FoundPlace>& places);
    bool offers(const QByteArray& folder) const;

    int fixedPlaces_ = 0;                    // Computer and home, above what is found
    QListWidgetItem* startPlace_ = nullptr;  // the folder the dialog opened in, when no other place is
    NewestWork<std::vector<FoundPlace>> finding_;
};

// The "Look in:" box: the folder shown, and below it, to pick, every folder above it. A folder
// can be typed in too: Enter goes there.
class LookInBox : public QComboBox {
    Q_OBJECT

public:
    explicit LookInBox(QWidget* parent = nullptr);

    void setFolder(const QByteArray& folder);

signals:
    // The user picked a folder above the one shown.
    void folderPicked(const QByteArray& folder);
    // The user typed a path and pressed Enter: as typed, to be taken in the folder shown.
    void folderTyped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace flimbrel
