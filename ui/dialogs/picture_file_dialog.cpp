#include "ui/dialogs/picture_file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <exception>
#include <limits>

#include "bmp/decoder.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/preview_pane.h"
#include "ui/dialogs/typed_file_names.h"

namespace flimbrel {

namespace {

// The object names Qt gives the parts of its file dialog.
const char* const kNameBox = "fileNameEdit";
const char* const kFileViews[] = {"listView", "treeView"};

}  // namespace

PictureFileDialog::PictureFileDialog(QWidget* parent, QScreen* screen)
    : QFileDialog(parent), previewPane_(new PreviewPane(this)), screen_(screen)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a typed name through whether or not it exists; ExistingFiles would refuse
    // it. The views are then opened up to several files by hand.
    setFileMode(QFileDialog::AnyFile);
    for (const char* name : kFileViews) {
        if (auto* view = findChild<QAbstractItemView*>(name)) {
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
    }
    // The name box holds the whole selection; Qt's default cap of 32767 characters would
    // silently cut a long one short.
    if (auto* nameBox = findChild<QLineEdit*>(kNameBox)) {
        nameBox->setMaxLength(std::numeric_limits<int>::max());
    }
    setNameFilter("Tessark Bitmaps (*.bmp)");
    setSizeGripEnabled(true);

    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int column = grid->columnCount();
        grid->addWidget(previewPane_, 0, column, grid->rowCount(), 1);
        grid->setColumnStretch(column, 0);
        // Widen the dialog by the pane, so the list keeps the room it had without it.
        resize(width() + previewPane_->sizeHint().width() + grid->horizontalSpacing(), height());
    }
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::previewFile);
}

void PictureFileDialog::previewFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        previewPane_->clear();
        return;
    }
    try {
        previewPane_->showFrame(bmp::readFrameFile(QFile::encodeName(path).toStdString()));
    } catch (const std::exception&) {
        // A preview is only a courtesy: a file we cannot read simply shows no picture.
        previewPane_->clear();
    }
}

void PictureFileDialog::accept()
{
    auto* nameBox = findChild<QLineEdit*>(kNameBox);
    QStringList paths = typedFilePaths(nameBox ? nameBox->text() : QString(), directory().absolutePath());
    if (paths.isEmpty()) {
        // Nothing in the name box, but files may still be selected in the list.
        for (const QString& path : selectedFiles()) {
            if (!QFileInfo(path).isDir()) {
                paths << path;
            }
        }
    }
    if (paths.isEmpty()) {
        return;
    }
    // A lone folder (or "..") is a place to go to. Qt's own accept would go to the first
    // entry its list has selected, which need not be the folder typed.
    if (paths.size() == 1 && QFileInfo(paths.first()).isDir()) {
        setDirectory(QDir::cleanPath(paths.first()));
        if (nameBox) {
            nameBox->clear();
            // An empty name would otherwise leave the completer listing the whole new folder.
            if (QCompleter* completer = nameBox->completer()) {
                completer->popup()->hide();
            }
        }
        return;
    }
    chosenFiles_ = paths;
    // QFileDialog::accept would read the name box again, by its own rules: the list is chosen.
    QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
}

void PictureFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (screen_ && !event->spontaneous()) {
        move(thirdOfTheWayDown(frameGeometry().size(), screen_->availableGeometry()));
    }
}

}  // namespace flimbrel
