#include "ui/dialogs/path_completer.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCompleter>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/name_box.h"

namespace flimbrel {

namespace {

// Nobody reads further down a list of completions: a few more letters narrow it. Offering the
// first of them only keeps each key's work on the window's thread small in any folder.
constexpr std::size_t kMostOffered = 1000;

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Whether `name` starts with `typed`, case not counting. Bytes are compared where both are
// plain ASCII; only a name and a typed part with other letters are made text to compare.
bool startsWith(const QByteArray& name, const QByteArray& typed, bool typedIsAscii, const QString& typedText)
{
    if (typedIsAscii) {
        return name.size() >= typed.size() &&
               qstrnicmp(name.constData(), typed.constData(), static_cast<std::size_t>(typed.size())) == 0;
    }
    return !isAscii(name) && QString::fromUtf8(name).startsWith(typedText, Qt::CaseInsensitive);
}

}  // namespace

// The names offered: the entries that match, by their place, each turned into text only when
// the completer asks for it.
class PathCompleter::Matches : public QAbstractListModel {
public:
    explicit Matches(QObject* parent) : QAbstractListModel(parent) {}

    void set(std::shared_ptr<const std::vector<FolderEntry>> listing, const QString& typedFolder,
             const QString& typedName)
    {
        beginResetModel();
        entries_ = std::move(listing);
        const std::vector<FolderEntry>& entries = *entries_;
        typedFolder_ = typedFolder;
        rows_.clear();
        const QByteArray typed = QFile::encodeName(typedName);
        const bool ascii = isAscii(typed);
        // Hidden names only once a dot asks for them.
        const bool hidden = typed.startsWith('.');
        for (std::size_t i = 0; i < entries.size() && rows_.size() < kMostOffered; ++i) {
            const QByteArray& name = entries[i].name;
            if ((hidden || !name.startsWith('.')) && startsWith(name, typed, ascii, typedName)) {
                rows_.push_back(static_cast<int>(i));
            }
        }
        endResetModel();
    }

    void clear()
    {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::EditRole)) {
            return {};
        }
        const FolderEntry& entry =
            (*entries_)[static_cast<std::size_t>(rows_[static_cast<std::size_t>(index.row())])];
        // Folders end in a slash, so that completing one goes on into it.
        return typedFolder_ + QString::fromUtf8(entry.name) + (entry.isFolder ? "/" : "");
    }

private:
    // Kept for as long as its names are offered, whatever the dialog lists next.
    std::shared_ptr<const std::vector<FolderEntry>> entries_;
    QString typedFolder_;
    std::vector<int> rows_;
};

PathCompleter::PathCompleter(QLineEdit* edit, const FolderModel& shown)
    : QObject(edit),
      edit_(edit),
      shown_(shown),
      completer_(new QCompleter(this)),
      matches_(new Matches(this)),
      lister_(new FolderLister([](const QByteArray& folder, const std::atomic<bool>& abandoned,
                                  const PartialListing&) { return listFolder(folder, abandoned); },
                               [this](FolderListing listing) { listed(std::move(listing)); }, this))
{
    completer_->setModel(matches_);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    // Every name offered starts with what is typed, so the completer's search for the names
    // that do, by halves in a sorted list, finds them all at once: told the list is sorted, it
    // looks at a few names rather than turning each into text.
    completer_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setWidget(edit_);
    // Rows of one height: a popup of 100,000 names is not measured row by row.
    if (auto* popup = qobject_cast<QListView*>(completer_->popup())) {
        popup->setUniformItemSizes(true);
    }
    edit_->setCompleter(completer_);
    completer_->popup()->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, &PathCompleter::textEdited);
    // The folder shown may still be coming in: its names are offered once it is listed.
    connect(&shown_, &QAbstractItemModel::modelReset, this, [this] {
        if (folder_ == shown_.folder() && edit_->hasFocus()) {
            offer();
        }
    });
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
        matches_->clear();
        return;
    }
    const QString typedFolder = text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray folder =
        typedFolder.isEmpty() ? shown_.folder() : cleanedPath(typedPath(typedFolder, shown_.folder()));
    typedFolder_ = typedFolder;
    if (folder != folder_) {
        folder_ = folder;
        otherEntries_.reset();
        otherListed_ = false;
        if (folder_ != shown_.folder()) {
            matches_->clear();
            lister_->list(folder_);
            return;
        }
    }
    offer();
}

void PathCompleter::listed(FolderListing listing)
{
    if (listing.folder != folder_ || folder_ == shown_.folder()) {
        return;
    }
    otherEntries_ = std::make_shared<const std::vector<FolderEntry>>(std::move(listing.entries));
    otherListed_ = true;
    offer();
}

void PathCompleter::offer()
{
    const QString text = edit_->text();
    if (text.isEmpty() || !text.startsWith(typedFolder_)) {
        return;
    }
    const bool shown = folder_ == shown_.folder();
    if (shown ? shown_.state() != FolderState::Listed : !otherListed_) {
        matches_->clear();
        return;
    }
    matches_->set(shown ? shown_.sharedEntries() : otherEntries_, typedFolder_, text.mid(typedFolder_.size()));
    if (edit_->hasFocus()) {
        completer_->setCompletionPrefix(text);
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
