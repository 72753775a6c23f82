#include "ui/dialogs/places.h"

#include <QFile>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QList>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/post_to_owner.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

// mountinfo writes a space, tab, newline or backslash in a path as a backslash and three octal digits.
QByteArray unescapedMountPath(const QByteArray& field)
{
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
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

constexpr int kFolderRole = Qt::UserRole;

}  // namespace

std::vector<FoundPlace> mountedDrives(const QByteArray& mountInfo)
{
    std::vector<FoundPlace> drives;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // "36 35 98:0 /root /mount/point options [tags] - type source options"
        const QList<QByteArray> fields = line.split(' ');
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
        const qsizetype space = line.indexOf(' ');
        const QByteArray address = space < 0 ? line : line.left(space);
        if (!address.startsWith("file:///")) {
            continue;
        }
        // The address is percent-encoded bytes: a name that is not UTF-8 survives.
        const QByteArray folder = cleanedPath(QByteArray::fromPercentEncoding(address.mid(7)));
        const QString caption = space < 0 ? QString::fromUtf8(lastPart(folder))
                                          : QString::fromUtf8(line.mid(space + 1)).trimmed();
        places.push_back({folder, caption.isEmpty() ? QString::fromUtf8(folder) : caption});
    }
    return places;
}

std::vector<FoundPlace> xdgUserFolders(const QByteArray& userDirs, const QByteArray& home)
{
    std::vector<FoundPlace> places;
    for (const QByteArray& key :
         {QByteArrayLiteral("XDG_DESKTOP_DIR="), QByteArrayLiteral("XDG_PICTURES_DIR=")}) {
        for (const QByteArray& line : userDirs.split('\n')) {
            const QByteArray setting = line.trimmed();
            if (!setting.startsWith(key)) {
                continue;
            }
            // The value is quoted and is either "$HOME/..." or an absolute path.
            QByteArray value = setting.mid(key.size());
            if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) {
                continue;
            }
            value = value.mid(1, value.size() - 2).replace("\\\"", "\"");
            if (value.startsWith("$HOME")) {
                value = home + value.mid(5);
            }
            const QByteArray folder = cleanedPath(value);
            if (folder.startsWith('/') && folder != cleanedPath(home)) {
                places.push_back({folder, QString::fromUtf8(lastPart(folder))});
            }
        }
    }
    return places;
}

std::vector<FoundPlace> findPlaces(const QByteArray& configFolder)
{
    std::vector<FoundPlace> places =
        xdgUserFolders(fileContents(configFolder + "/user-dirs.dirs"), homeFolder());
    std::ranges::move(mountedDrives(fileContents("/proc/self/mountinfo")), std::back_inserter(places));
    std::ranges::move(gtkBookmarks(fileContents(configFolder + "/gtk-3.0/bookmarks")),
                      std::back_inserter(places));
    return places;
}

PlacesBar::PlacesBar(QWidget* parent)
    : QListWidget(parent),
      // The drives and bookmarks are read off the window's thread: a mount may not answer.
      finding_(Lane::Settings{"flimbrel-places", std::chrono::milliseconds(0)}, postTo(this),
               [this](NewestWork<std::vector<FoundPlace>>::Request /*request*/,
                      std::optional<std::vector<FoundPlace>> found) {
                   if (found) {
                       addFound(*found);
                   }
               })
{
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFileIconProvider icons;
    addPlace(icons.icon(QAbstractFileIconProvider::Computer), texts::kComputer, "/");
    const QByteArray home = homeFolder();
    if (home != "/") {
        addPlace(style()->standardIcon(QStyle::SP_DirHomeIcon), QString::fromUtf8(lastPart(home)), home);
    }
    fixedPlaces_ = count();
    const QByteArray config =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    finding_.start([config](const CancelFlag& /*cancel*/) { return findPlaces(config); });
    const auto pick = [this](const QListWidgetItem* item) {
        emit folderPicked(item->data(kFolderRole).toByteArray());
    };
    connect(this, &QListWidget::itemClicked, this, pick);
    connect(this, &QListWidget::itemActivated, this, pick);
}

void PlacesBar::setStartFolder(const QByteArray& folder)
{
    if (offers(folder)) {
        return;
    }
    addPlace(QFileIconProvider().icon(QAbstractFileIconProvider::Folder), QString::fromUtf8(lastPart(folder)),
             folder);
    startPlace_ = item(count() - 1);
}

bool PlacesBar::offers(const QByteArray& folder) const
{
    return !model()->match(model()->index(0, 0), kFolderRole, folder, 1, Qt::MatchExactly).isEmpty();
}

void PlacesBar::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Each place as wide as the bar, so a long name is cut short in its middle rather than
    // widening the list beyond the bar. The places are all as high as the first.
    setGridSize(QSize(viewport()->width(), count() > 0 ? sizeHintForRow(0) : 0));
}

void PlacesBar::addFound(const std::vector<FoundPlace>& places)
{
    const QFileIconProvider icons;
    int row = fixedPlaces_;
    for (const FoundPlace& place : places) {
        if (startPlace_ != nullptr && startPlace_->data(kFolderRole).toByteArray() == place.folder) {
            delete std::exchange(startPlace_, nullptr);
        }
        if (offers(place.folder)) {
            continue;  // bookmarked twice, or the home folder bookmarked
        }
        addPlace(
            icons.icon(place.isDrive ? QAbstractFileIconProvider::Drive : QAbstractFileIconProvider::Folder),
            place.caption, place.folder, row++);
    }
}

void PlacesBar::addPlace(const QIcon& icon, const QString& caption, const QByteArray& folder, int row)
{
    auto* place = new QListWidgetItem(icon, caption);
    insertItem(row < 0 ? count() : row, place);
    place->setData(kFolderRole, folder);
    place->setToolTip(QString::fromUtf8(folder));
}

LookInBox::LookInBox(QWidget* parent) : QComboBox(parent)
{
    // A long path must not widen the dialog: the box keeps a modest width and cuts the text.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index > 0) {
            emit folderPicked(itemData(index).toByteArray());
        }
    });
}

void LookInBox::setFolder(const QByteArray& folder)
{
    const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    clear();
    for (const QByteArray& each : folderAndAncestors(folder)) {
        addItem(icon, QString::fromUtf8(each), each);
    }
    setCurrentIndex(0);
}

void LookInBox::keyPressEvent(QKeyEvent* event)
{
    // Enter is the box's: passed on, the dialog's default button would open the files. It
    // comes here whether the box or its text has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        const int listed = findText(currentText());
        if (listed < 0) {
            emit folderTyped(currentText());
        } else if (listed > 0) {
            emit folderPicked(itemData(listed).toByteArray());
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace flimbrel
