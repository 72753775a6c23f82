#include "ui/dialogs/path_completer.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/name_box.h"

namespace flimbrel {

namespace {

// A key, or a turn of the event loop while a big folder is looked through, holds the window's
// thread about this long for the matches: the rest come in the turns after.
constexpr std::chrono::milliseconds kSliceTime{4};
// The key's own look stops sooner, at this many matches: the popup's first showing costs the
// key as much again, and nobody reads further down before the next turns bring the rest.
constexpr std::size_t kFirstMatches = 1000;

bool isAscii(const QByteArray& bytes)
{
    return std::ranges::none_of(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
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

// The names offered: every entry that matches, by its place, each turned into text only when
// the completer asks for it. The entries are looked through a slice at a time, the rows found
// appended as they come, so a key never waits for 100,000 names; a longer prefix of the same
// letters looks only through the matches of the shorter one.
class PathCompleter::Matches : public QAbstractListModel {
public:
    // `grown` is called after each slice that found rows, while the look goes on.
    Matches(QObject* parent, std::function<void()> grown)
        : QAbstractListModel(parent), grown_(std::move(grown))
    {
        nextSlice_.setSingleShot(true);
        nextSlice_.setInterval(0);
        connect(&nextSlice_, &QTimer::timeout, this, &Matches::lookThroughSlice);
    }

    void set(std::shared_ptr<const std::vector<FolderEntry>> listing, const QString& typedFolder,
             const QString& typedName)
    {
        const QByteArray typed = QFile::encodeName(typedName);
        const bool narrowing =
            listing == entries_ && typedFolder == typedFolder_ && done() && typed.size() > typed_.size() &&
            typed_.size() > 0 &&
            qstrnicmp(typed.constData(), typed_.constData(), static_cast<std::size_t>(typed_.size())) == 0 &&
            isAscii(typed);
        beginResetModel();
        candidates_ = narrowing ? std::move(rows_) : std::vector<int>();
        lookingThroughAll_ = !narrowing;
        rows_.clear();
        found_.clear();
        next_ = 0;
        entries_ = std::move(listing);
        typedFolder_ = typedFolder;
        typed_ = typed;
        typedText_ = typedName;
        ascii_ = isAscii(typed);
        endResetModel();
        lookThroughSlice();
    }

    // Offers nothing; a slice still to come finds nothing to look through.
    void clear() { set({}, {}, {}); }

    // Every entry has been looked at.
    bool done() const { return entries_ && next_ >= toLookAt(); }
    bool lookingThrough() const { return entries_ && !done(); }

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
    std::size_t toLookAt() const { return lookingThroughAll_ ? entries_->size() : candidates_.size(); }

    void lookThroughSlice()
    {
        if (!entries_) {
            return;
        }
        const std::vector<FolderEntry>& entries = *entries_;
        // Hidden names only once a dot asks for them.
        const bool hidden = typed_.startsWith('.');
        std::vector<int> found;
        QElapsedTimer slice;
        slice.start();
        const std::size_t end = toLookAt();
        while (next_ < end) {
            const auto place = lookingThroughAll_ ? static_cast<int>(next_) : candidates_[next_];
            ++next_;
            const QByteArray& name = entries[static_cast<std::size_t>(place)].name;
            if ((hidden || !name.startsWith('.')) && startsWith(name, typed_, ascii_, typedText_)) {
                found.push_back(place);
            }
            if ((next_ % 512 == 0 && slice.elapsed() >= kSliceTime.count()) ||
                (rows_.empty() && found.size() >= kFirstMatches)) {
                break;
            }
        }
        found_.insert(found_.end(), found.begin(), found.end());
        // Each batch of rows makes the completer and its list lay out every row again: they are
        // handed over when they double what is offered, or at the end, so a look through
        // 100,000 names lays the list out a few times rather than once a slice.
        const bool last = next_ >= end;
        const bool handOver =
            !found_.empty() && (last || found_.size() >= std::max<std::size_t>(rows_.size(), 64));
        if (handOver) {
            const auto first = static_cast<int>(rows_.size());
            beginInsertRows({}, first, first + static_cast<int>(found_.size()) - 1);
            rows_.insert(rows_.end(), found_.begin(), found_.end());
            endInsertRows();
            found_.clear();
        }
        if (!last) {
            nextSlice_.start();
        } else {
            candidates_ = {};
        }
        if (handOver) {
            grown_();
        }
    }

    std::shared_ptr<const std::vector<FolderEntry>> entries_;
    QString typedFolder_;
    QByteArray typed_;
    QString typedText_;
    bool ascii_ = true;
    std::vector<int> rows_;
    std::vector<int> candidates_;  // narrowing: the shorter prefix's matches, to look through
    std::vector<int> found_;       // matches not yet handed over
    bool lookingThroughAll_ = true;
    std::size_t next_ = 0;  // the next of the entries, or candidates, to look at
    QTimer nextSlice_;
    std::function<void()> grown_;
};

PathCompleter::PathCompleter(QLineEdit* edit, const FolderModel& shown)
    : QObject(edit),
      edit_(edit),
      shown_(shown),
      completer_(new QCompleter(this)),
      // Rows found after the key's own slice show as they come.
      matches_(new Matches(this,
                           [this] {
                               if (edit_->hasFocus() && !completer_->popup()->isVisible()) {
                                   completer_->complete();
                               }
                           })),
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
    // Not UnfilteredPopupCompletion: it makes its first row the current one, and Enter would
    // then take it rather than what is typed.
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

bool PathCompleter::lookingThrough() const { return matches_->lookingThrough(); }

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
    offer();
}

void PathCompleter::offer()
{
    const QString text = edit_->text();
    if (text.isEmpty() || !text.startsWith(typedFolder_)) {
        return;
    }
    const bool shown = folder_ == shown_.folder();
    if (shown ? shown_.state() != FolderState::Listed : !otherEntries_) {
        matches_->clear();
        return;
    }
    matches_->set(shown ? shown_.sharedEntries() : otherEntries_, typedFolder_,
                  text.mid(typedFolder_.size()));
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
