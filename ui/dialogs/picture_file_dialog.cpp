#include "ui/dialogs/picture_file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>
#include <exception>
#include <limits>

#include "bmp/frame_file.h"
#include "ui/dialogs/detail_columns.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/name_box.h"
#include "ui/dialogs/preview_pane.h"
#include "ui/dialogs/wildcard_filter.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

// The object names Qt gives the parts of its file dialog.
const char* const kNameBoxName = "fileNameEdit";
const char* const kListViewName = "listView";
const char* const kFileViews[] = {kListViewName, "treeView"};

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
    // Every row of a folder is as high as the next. Said so, the views stop measuring each
    // row to place a selection, which made a select-all linger over every file's text.
    findChild<QTreeView*>("treeView")->setUniformRowHeights(true);
    findChild<QListView*>(kListViewName)->setUniformItemSizes(true);
    nameEdit_ = findChild<QLineEdit*>(kNameBoxName);
    // The name box holds the whole selection; Qt's default cap of 32767 characters would
    // silently cut a long one short.
    nameEdit_->setMaxLength(std::numeric_limits<int>::max());
    takeOverTheNameBox();
    setNameFilter(texts::kBitmapFilter);
    setSizeGripEnabled(true);

    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int column = grid->columnCount();
        grid->addWidget(previewPane_, 0, column, grid->rowCount(), 1);
        grid->setColumnStretch(column, 0);
        // Widen the dialog by the pane, so the list keeps the room it had without it.
        resize(width() + previewPane_->sizeHint().width() + grid->horizontalSpacing(), height());
    }
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::previewFile);
    connect(this, &QFileDialog::directoryEntered, this, [this] {
        nameBox_->clearUnlessTyped();
        previewPane_->clear();
    });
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

void PictureFileDialog::takeOverTheNameBox()
{
    auto* view = findChild<QAbstractItemView*>(kListViewName);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QItemSelectionModel* selection = view->selectionModel();
    // Qt writes the selection as quoted names and reads them back, which loses names that
    // hold a quote; it then matches every written name against the whole selection again
    // (quadratic: a select-all of 100,000 files took most of a minute) and rechecks the
    // Open button against every selected file. The name box writes it instead; Qt's
    // matching and checking stay for what the user types.
    disconnect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
               SLOT(_q_selectionChanged()));
    disconnect(nameEdit_, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
    connect(nameEdit_, SIGNAL(textEdited(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
    disconnect(nameEdit_, SIGNAL(textChanged(QString)), this, SLOT(_q_updateOkButton()));
    nameBox_ = new NameBox(nameEdit_, selection, model);
    connect(nameEdit_, &QLineEdit::textChanged, this, &PictureFileDialog::updateOpenButton);
    connect(nameBox_, &NameBox::selectionWritten, this, &PictureFileDialog::updateOpenButton);
}

void PictureFileDialog::updateOpenButton()
{
    if (nameBox_->showsSelection()) {
        // Selected files are there to be opened.
        findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->setEnabled(true);
    } else {
        QMetaObject::invokeMethod(this, "_q_updateOkButton");
    }
}

void PictureFileDialog::accept()
{
    const QString folder = directory().absolutePath();
    if (!nameBox_->showsSelection()) {
        if (const auto filter = wildcardFilter(nameEdit_->text(), folder)) {
            showOnly(*filter);
            return;
        }
    }
    QStringList paths = nameBox_->chosenPaths(folder);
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
        enterFolder(QDir::cleanPath(paths.first()));
        return;
    }
    chosenFiles_ = paths;
    // QFileDialog::accept would read the name box again, by its own rules: the list is chosen.
    QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
}

void PictureFileDialog::enterFolder(const QString& folder)
{
    setDirectory(folder);
    nameEdit_->clear();
    previewPane_->clear();
    // An empty name would otherwise leave the completer listing the whole new folder.
    if (QCompleter* completer = nameEdit_->completer()) {
        completer->popup()->hide();
    }
}

void PictureFileDialog::showOnly(const WildcardFilter& filter)
{
    if (filter.folder != directory().absolutePath() && QFileInfo(filter.folder).isDir()) {
        setDirectory(filter.folder);
    }
    if (auto* model = findChild<QFileSystemModel*>()) {
        model->setNameFilters(filter.patterns);
    }
}

void PictureFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (!columnsFitted_) {
        columnsFitted_ = true;
        fitDetailColumns(*findChild<QTreeView*>("treeView"), screen_);
    }
    if (screen_) {
        move(thirdOfTheWayDown(frameGeometry().size(), screen_->availableGeometry()));
    }
}

}  // namespace flimbrel
