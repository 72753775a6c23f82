#include "ui/dialogs/look_in_box.h"

#include <QFileIconProvider>
#include <QString>

#include "ui/dialogs/byte_paths.h"

namespace flimbrel {

LookInBox::LookInBox(QWidget* parent) : QComboBox(parent)
{
    // A long path must not widen the dialog: the box keeps a modest width and cuts the text.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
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

QByteArray LookInBox::folder() const { return itemData(0).toByteArray(); }

}  // namespace flimbrel
