#include "ui/dialogs/places_bar.h"

#include <QFile>
#include <QFileIconProvider>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStyle>

#include "ui/dialogs/byte_paths.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

constexpr int kFolderRole = Qt::UserRole;

}  // namespace

PlacesBar::PlacesBar(QWidget* parent) : QListWidget(parent)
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
    const QByteArray bookmarks =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
        "/gtk-3.0/bookmarks";
    jobs_.start<std::vector<FoundPlace>>([bookmarks] { return findPlaces(bookmarks); },
                                         [this](std::optional<std::vector<FoundPlace>> found) {
                                             if (found) {
                                                 addFound(*found);
                                             }
                                         });
    connect(this, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) {
        emit folderPicked(item->data(kFolderRole).toByteArray());
    });
    connect(this, &QListWidget::itemActivated, this, [this](const QListWidgetItem* item) {
        emit folderPicked(item->data(kFolderRole).toByteArray());
    });
}

void PlacesBar::setStartFolder(const QByteArray& folder)
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kFolderRole).toByteArray() == folder) {
            return;
        }
    }
    addPlace(QFileIconProvider().icon(QAbstractFileIconProvider::Folder), QString::fromUtf8(lastPart(folder)),
             folder);
}

void PlacesBar::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Each place as wide as the bar, so a long name is cut short in its middle rather than
    // widening the list beyond the bar.
    int height = 0;
    for (int row = 0; row < count(); ++row) {
        height = qMax(height, sizeHintForRow(row));
    }
    setGridSize(QSize(viewport()->width(), height));
}

void PlacesBar::addFound(const std::vector<FoundPlace>& places)
{
    const QFileIconProvider icons;
    int row = fixedPlaces_;
    for (const FoundPlace& place : places) {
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

}  // namespace flimbrel
