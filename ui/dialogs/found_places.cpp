/*
 * Gathers the places a user may want to jump to: mounted drives first, then desktop bookmarks.
 * findPlaces() reads the two system files and hands their text to mountedDrives() and
 * gtkBookmarks(), which only parse and touch no storage. Lines that do not fit are skipped, and a
 * file that cannot be read simply adds no places.
 */
#include "ui/dialogs/found_places.h"

#include <QFile>
#include <QList>

#include "ui/dialogs/byte_paths.h"

namespace flimbrel {

namespace {

// mountinfo writes a space, tab, newline or backslash in a path as a backslash and three octal digits.
QByteArray unescapedMountPath(const QByteArray& field)
{
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Checks the length too, so a backslash near the end of the field is copied as it is.
        const auto isOctal = [&](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            // Each digit gives three bits: "\040" becomes 0, 32 and 0 put together, which is 32, a
            // space.
            path += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

bool isUserMountPoint(const QByteArray& path)
{
    // The closing slashes keep out neighbours such as "/mnt2".
    for (const char* root : {"/media/", "/run/media/", "/mnt/"}) {
        if (path.startsWith(root)) {
            return true;
        }
    }
    return path == "/mnt";
}

QByteArray fileContents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::vector<FoundPlace> mountedDrives(const QByteArray& mountInfo)
{
    std::vector<FoundPlace> drives;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // "36 35 98:0 /root /mount/point options [tags] - type source options"
        const QList<QByteArray> fields = line.split(' ');
        // The number of tags varies, so the source is counted from the "-". In the line above, the
        // separator is field 7 and the source field 9. A missing separator gives -1 and fails the
        // check below.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size()) {
            continue;
        }
        const QByteArray mountPoint = unescapedMountPath(fields[4]);
        const QByteArray& source = fields[separator + 2];
        if (!source.startsWith("/dev/") || source.startsWith("/dev/loop") || !isUserMountPoint(mountPoint)) {
            continue;
        }
        drives.push_back({mountPoint, QString::fromUtf8(lastPart(mountPoint)), true});
    }
    return drives;
}

std::vector<FoundPlace> gtkBookmarks(const QByteArray& bookmarks)
{
    std::vector<FoundPlace> places;
    for (const QByteArray& line : bookmarks.split('\n')) {
        // Spaces within the address are percent-encoded, so the first plain one ends it.
        const qsizetype space = line.indexOf(' ');
        const QByteArray address = space < 0 ? line : line.left(space);
        if (!address.startsWith("file:///")) {
            continue;
        }
        // The address is percent-encoded bytes: a name that is not UTF-8 survives.
        const QByteArray folder = cleanedPath(QByteArray::fromPercentEncoding(address.mid(7)));
        const QString caption = space < 0 ? QString::fromUtf8(lastPart(folder))
                                          : QString::fromUtf8(line.mid(space + 1)).trimmed();
        // A caption of nothing but spaces is empty once trimmed; the full path stands in for it.
        places.push_back({folder, caption.isEmpty() ? QString::fromUtf8(folder) : caption});
    }
    return places;
}

std::vector<FoundPlace> findPlaces(const QByteArray& bookmarksFile)
{
    std::vector<FoundPlace> places = mountedDrives(fileContents("/proc/self/mountinfo"));
    for (FoundPlace& bookmark : gtkBookmarks(fileContents(bookmarksFile))) {
        places.push_back(std::move(bookmark));
    }
    return places;
}

}  // namespace flimbrel
