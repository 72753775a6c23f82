#include "ui/dialogs/look_in_box.h"

#include <QFileIconProvider>
#include <QKeyEvent>
#include <QString>

#include "ui/dialogs/byte_paths.h"

namespace flimbrel {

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

QByteArray LookInBox::folder() const { return itemData(0).toByteArray(); }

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
