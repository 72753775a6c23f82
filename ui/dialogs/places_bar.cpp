#include "ui/dialogs/places_bar.h"

#include <QFileIconProvider>
#include <QResizeEvent>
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

void PlacesBar::addPlace(const QIcon& icon, const QString& caption, const QByteArray& folder)
{
    auto* place = new QListWidgetItem(icon, caption, this);
    place->setData(kFolderRole, folder);
    place->setToolTip(QString::fromUtf8(folder));
}

}  // namespace flimbrel
