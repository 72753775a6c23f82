#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ui/dialogs/folder_listing.h"

namespace flimbrel {

// Which file names the open dialog lists: those matching any of a few wildcard patterns
// ("*.bmp", "a*", "?.bmp"), case not counting. Folders are shown whatever the patterns.
class NameFilter {
public:
    explicit NameFilter(const QStringList& patterns);
    // The patterns of a filter entry as the user reads it: "Tessark Bitmaps (*.bmp)".
    static NameFilter ofFilterEntry(const QString& entry);

    bool matches(const QByteArray& name) const;
    const QStringList& patterns() const { return patterns_; }

private:
    QStringList patterns_;
    // "*.ext" is by far the common case: compared by its bytes, without a regular expression.
    std::vector<QByteArray> suffixes_;
    std::vector<QRegularExpression> expressions_;
};

// The entries of the folder the open dialog shows, one row each, in the order the listing
// thread sorted them: Name, Size, Type and Date Modified. Folders are always shown; files only
// when the filter matches them. The model keeps each name as its bytes and only turns it into
// text for the rows on screen.
class FolderModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column : std::uint8_t { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

    explicit FolderModel(QObject* parent = nullptr);

    // Empties the list while `folder` is being read.
    void startLoading(const QByteArray& folder) { setListing({folder, FolderState::Loading, {}}); }
    // Shows what was read.
    void setListing(FolderListing listing);
    // Works out on the listing thread which entries of a listing are shown, as the filter and
    // hidden files are now, so that a big folder's names are not read again on the window's.
    FolderLister::Prepare shownRowsMaker() const;
    void setFilter(const NameFilter& filter);
    // Hidden entries (names starting with a dot) are left out unless asked for.
    void setShowHidden(bool show);
    // Orders the list by a column, folders always first. By name is the listing's own order;
    // entries that tie go by name, in the same direction.
    void sortBy(int column, Qt::SortOrder order);

    const QByteArray& folder() const { return folder_; }
    FolderState state() const { return state_; }

    // Every entry of the folder, shown or not, in the listing's order, to keep: they stay as
    // they are whatever the model shows next.
    const std::shared_ptr<const std::vector<FolderEntry>>& sharedEntries() const { return entries_; }
    // The entry at a row of the list, and its place in sharedEntries().
    const FolderEntry& entry(int row) const;
    std::size_t entryIndex(int row) const;
    const FolderEntry& entry(const QModelIndex& index) const { return entry(index.row()); }
    // The entry of that name, shown or filtered out; null when the folder has none.
    const FolderEntry* find(const QByteArray& name) const;
    // The row of each name (-1 for a name not listed), looked up together in one pass.
    std::vector<int> rowsOf(const std::vector<QByteArray>& names) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Dragged out, entries go as their full paths' file addresses, each once.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    // Shows the entries the filter lets through, in the order asked for.
    void showAgain();
    void sortShown();
    QString typeOf(const FolderEntry& entry) const;

    QByteArray folder_;
    FolderState state_ = FolderState::Loading;
    // Shared with the name box's choice, which keeps them past the next listing.
    std::shared_ptr<const std::vector<FolderEntry>> entries_ =
        std::make_shared<const std::vector<FolderEntry>>();
    std::vector<int> shown_;  // the entries on the list, by their place in entries_
    NameFilter filter_;
    bool showHidden_ = false;
    std::uint64_t shownVersion_ = 1;  // counts the changes of filter_ and showHidden_
    int sortColumn_ = NameColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QIcon folderIcon_;
    QIcon fileIcon_;
    QLocale locale_ = QLocale::system();
    mutable QHash<QByteArray, QString> typeBySuffix_;  // the type's description, by file suffix
};

}  // namespace flimbrel
