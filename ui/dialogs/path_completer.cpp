#include "ui/dialogs/path_completer.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/folder_listing.h"
#include "ui/dialogs/name_box.h"

namespace flimbrel {

PathCompleter::PathCompleter(QLineEdit* edit, std::function<QByteArray()> shownFolder)
    : QObject(edit),
      edit_(edit),
      shownFolder_(std::move(shownFolder)),
      completer_(new QCompleter(this)),
      names_(new QStringListModel(this)),
      lister_(new FolderLister(listFolder, [this](const FolderListing& listing) { listed(listing); }, this))
{
    completer_->setModel(names_);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setWidget(edit_);
    edit_->setCompleter(completer_);
    completer_->popup()->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, &PathCompleter::textEdited);
}

QStringList PathCompleter::offered() const
{
    QStringList offered;
    for (int row = 0; completer_->setCurrentRow(row); ++row) {
        offered << completer_->currentCompletion();
    }
    return offered;
}

void PathCompleter::textEdited(const QString& text)
{
    // A list of quoted names is past completing.
    if (text.isEmpty() || text.contains(QLatin1Char('"'))) {
        return;
    }
    const QString typedFolder = text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray folder =
        typedFolder.isEmpty() ? shownFolder_() : cleanedPath(typedPath(typedFolder, shownFolder_()));
    // Hidden names only once a dot asks for them.
    const bool hidden = text.mid(typedFolder.size()).startsWith(QLatin1Char('.'));
    if (folder == listedFolder_ && typedFolder == typedFolder_ && hidden == hiddenOffered_) {
        return;
    }
    listedFolder_ = folder;
    typedFolder_ = typedFolder;
    hiddenOffered_ = hidden;
    names_->setStringList({});
    lister_->list(folder);
}

void PathCompleter::listed(const FolderListing& listing)
{
    if (listing.folder != listedFolder_) {
        return;
    }
    QStringList names;
    names.reserve(static_cast<qsizetype>(listing.entries.size()));
    for (const FolderEntry& entry : listing.entries) {
        if (entry.name.startsWith('.') && !hiddenOffered_) {
            continue;
        }
        // Folders end in a slash, so that completing one goes on into it.
        names << typedFolder_ + QString::fromUtf8(entry.name) + (entry.isFolder ? "/" : "");
    }
    names_->setStringList(names);
    if (edit_->hasFocus() && !edit_->text().isEmpty() && edit_->text().startsWith(typedFolder_)) {
        completer_->setCompletionPrefix(edit_->text());
        completer_->complete();
    }
}

bool PathCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !completer_->popup()->currentIndex().isValid()) {
            completer_->popup()->hide();
            emit enterPressed();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace flimbrel
