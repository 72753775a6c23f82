/*
 * Turns the listing of one folder into table rows that can be filtered, sorted and dragged out.
 * The entries stay unaltered in one shared vector; shown_ holds their places in it, and filtering
 * or sorting only rebuilds those places inside a model reset. The rows of a new listing can be
 * prepared on another thread by the function from shownRowsMaker(), and setListing() takes them
 * only when their version is still the model's own. Sorting follows filtering, because it counts
 * on rows that arrive in listing order.
 */
#include "ui/dialogs/folder_model.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <array>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

// True for patterns that can be matched by comparing the end of a name: "*.bmp" and "*.tar.gz"
// pass, while "a*", "*.b?p" and a bare "*." go to a regular expression.
bool isPlainSuffix(const QString& pattern)
{
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3) {
        return false;
    }
    // The leading star is skipped, or each pattern would fail. Characters past ASCII are refused
    // because the constructor stores Latin-1 bytes, which would differ from the UTF-8 bytes of a
    // name.
    for (const QChar c : QStringView(pattern).mid(1)) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c.unicode() > 0x7f) {
            return false;
        }
    }
    return true;
}

// Uses nothing but its arguments, so the listing thread and the window's can both run it. The
// places come out in ascending order, which is the listing's order. The dot rule applies to
// folders too; only the patterns spare them.
std::vector<int> shownOf(const std::vector<FolderEntry>& entries, const NameFilter& filter, bool showHidden)
{
    std::vector<int> shown;
    shown.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FolderEntry& entry = entries[i];
        if ((showHidden || !entry.name.startsWith('.')) && (entry.isFolder || filter.matches(entry.name))) {
            shown.push_back(static_cast<int>(i));
        }
    }
    return shown;
}

}  // namespace

NameFilter::NameFilter(const QStringList& patterns) : patterns_(patterns)
{
    for (const QString& pattern : patterns) {
        if (isPlainSuffix(pattern)) {
            // The dot stays in the suffix: "*.BMP" is kept as ".bmp", so a file named "xbmp" does
            // not match.
            suffixes_.push_back(pattern.mid(1).toLatin1().toLower());
        } else {
            expressions_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
        }
    }
}

NameFilter NameFilter::ofFilterEntry(const QString& entry)
{
    // The last pair of parentheses counts, so a description may have its own: "Maps (old) (*.bmp
    // *.dib)" gives "*.bmp" and "*.dib". Without a pair the whole text is split at its spaces, so
    // a bare "*.bmp" works too.
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    const QString inside = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    return NameFilter(inside.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool NameFilter::matches(const QByteArray& name) const
{
    for (const QByteArray& suffix : suffixes_) {
        // The length is checked first, as the comparison would otherwise start before the name's
        // first byte. For "photo.BMP" and ".bmp" it starts at byte 9 - 4 = 5.
        if (name.size() >= suffix.size() &&
            qstrnicmp(name.constData() + name.size() - suffix.size(), suffix.constData(),
                      static_cast<std::size_t>(suffix.size())) == 0) {
            return true;
        }
    }
    // Leaves before the name is converted to text, which only the regular expressions need. A
    // filter with no patterns at all ends here too and matches nothing.
    if (expressions_.empty()) {
        return false;
    }
    const QString shown = QString::fromUtf8(name);
    for (const QRegularExpression& expression : expressions_) {
        if (expression.match(shown).hasMatch()) {
            return true;
        }
    }
    return false;
}

FolderModel::FolderModel(QObject* parent)
    : QAbstractTableModel(parent), filter_(NameFilter::ofFilterEntry(texts::kBitmapFilter))
{
    // The icons are fetched once and kept, since data() hands one out for each name cell that is
    // drawn.
    const QFileIconProvider icons;
    folderIcon_ = icons.icon(QAbstractFileIconProvider::Folder);
    fileIcon_ = icons.icon(QAbstractFileIconProvider::File);
}

void FolderModel::setListing(FolderListing listing)
{
    beginResetModel();
    folder_ = std::move(listing.folder);
    state_ = listing.state;
    // A new vector is made for each listing instead of refilling the old one, so whoever holds
    // sharedEntries() keeps the earlier entries. It has to be in place before the rows are worked
    // out and sorted, as both read entries_.
    entries_ = std::make_shared<const std::vector<FolderEntry>>(std::move(listing.entries));
    // Worked out on the listing thread for the filter as it still is, or else here.
    shown_ = listing.shownFor == shownVersion_ ? std::move(listing.shown)
                                               : shownOf(*entries_, filter_, showHidden_);
    // Prepared rows come in listing order whatever column is chosen, so they are sorted here in
    // either case.
    sortShown();
    endResetModel();
}

// The returned function holds copies and no pointer to the model, so it can run while the model
// changes. If it was made at version 3 and the filter changes meanwhile, the model is at 4 and
// setListing() works the rows out itself.
FolderLister::Prepare FolderModel::shownRowsMaker() const
{
    // The filter is made anew there, so no regular expression is shared between threads.
    return [patterns = filter_.patterns(), hidden = showHidden_,
            version = shownVersion_](FolderListing& listing) {
        listing.shown = shownOf(listing.entries, NameFilter(patterns), hidden);
        listing.shownFor = version;
    };
}

void FolderModel::setFilter(const NameFilter& filter)
{
    filter_ = filter;
    // Makes rows still being prepared for the old filter out of date, so setListing() will not
    // take them.
    ++shownVersion_;
    showAgain();
}

void FolderModel::setShowHidden(bool show)
{
    showHidden_ = show;
    ++shownVersion_;
    showAgain();
}

void FolderModel::sortBy(int column, Qt::SortOrder order)
{
    // The version stays as it is: the order does not change which entries are shown, so rows being
    // prepared remain usable.
    sortColumn_ = column;
    sortOrder_ = order;
    showAgain();
}

void FolderModel::showAgain()
{
    beginResetModel();
    // Starts again from all entries instead of narrowing shown_: a wider filter has to bring
    // entries back, and sortShown() needs them in listing order. The reset makes views drop their
    // selection and current row; rowsOf() finds rows again by name.
    shown_ = shownOf(*entries_, filter_, showHidden_);
    sortShown();
    endResetModel();
}

void FolderModel::sortShown()
{
    // Returning early is right only because both callers have just filled shown_ in listing order.
    if (sortColumn_ == NameColumn && sortOrder_ == Qt::AscendingOrder) {
        return;  // the listing thread's order
    }
    // The types are worked out once, not at every comparison.
    std::vector<QString> types;
    if (sortColumn_ == TypeColumn) {
        // Indexed by place in entries_, not by row, so the texts still belong to their entries
        // while the sort moves the rows. Entries that are filtered out keep an empty text that is
        // not read.
        types.resize(entries_->size());
        for (const int index : shown_) {
            types[static_cast<std::size_t>(index)] = typeOf((*entries_)[static_cast<std::size_t>(index)]);
        }
    }
    const auto compare = [&](int a, int b) {
        const FolderEntry& left = (*entries_)[static_cast<std::size_t>(a)];
        const FolderEntry& right = (*entries_)[static_cast<std::size_t>(b)];
        switch (sortColumn_) {
            case SizeColumn:
                // Compared instead of subtracted, because the difference of two sizes need not fit
                // an int.
                return left.size < right.size ? -1 : (left.size > right.size ? 1 : 0);
            case TypeColumn:
                return QString::compare(types[static_cast<std::size_t>(a)],
                                        types[static_cast<std::size_t>(b)], Qt::CaseInsensitive);
            case DateColumn:
                return left.modifiedMs < right.modifiedMs ? -1 : (left.modifiedMs > right.modifiedMs ? 1 : 0);
            default:
                // The name column reaches this in descending order: everything ties, and the
                // places decide.
                return 0;
        }
    };
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    std::sort(shown_.begin(), shown_.end(), [&](int a, int b) {
        const bool aFolder = (*entries_)[static_cast<std::size_t>(a)].isFolder;
        // Decided before the direction is looked at, so folders stay on top in descending order as
        // well.
        if (aFolder != (*entries_)[static_cast<std::size_t>(b)].isFolder) {
            return aFolder;
        }
        int order = compare(a, b);
        if (order == 0) {
            // Two different places never tie, so the result is fully determined although std::sort
            // is not stable. With equal sizes at places 2 and 5, ascending puts 2 first and
            // descending puts 5 first.
            order = a < b ? -1 : (a > b ? 1 : 0);  // by name: entries_ is in natural order
        }
        // Both tests are strict, so an entry never comes before itself, as std::sort requires.
        return descending ? order > 0 : order < 0;
    });
}

const FolderEntry& FolderModel::entry(int row) const { return (*entries_)[entryIndex(row)]; }

std::size_t FolderModel::entryIndex(int row) const
{
    // Unchecked: the row has to be from 0 to rowCount() - 1. data() and mimeData() test their
    // indexes before they come here.
    return static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)]);
}

const FolderEntry* FolderModel::find(const QByteArray& name) const
{
    // Looks through the entries one by one. The pointer goes into the shared vector, so it holds
    // past the next setListing() only for a caller that keeps sharedEntries().
    const auto found = std::ranges::find(*entries_, name, &FolderEntry::name);
    return found == entries_->end() ? nullptr : &*found;
}

std::vector<int> FolderModel::rowsOf(const std::vector<QByteArray>& names) const
{
    std::vector<int> rows;
    rows.reserve(names.size());
    // A few names (the current row, the ends of a range or two) are found quicker by a look at
    // each row than by a table of all of them.
    if (names.size() <= 4) {
        // As in the longer way below, the result has one row for each name in the order given, so
        // callers can pair them by position.
        for (const QByteArray& name : names) {
            int found = -1;
            for (int row = 0; row < rowCount() && found < 0; ++row) {
                found = entry(row).name == name ? row : -1;
            }
            rows.push_back(found);
        }
        return rows;
    }
    // One pass over the rows fills the table, after which each name costs a single lookup instead
    // of a walk through the list.
    QHash<QByteArray, int> rowByName;
    rowByName.reserve(static_cast<qsizetype>(shown_.size()));
    for (int row = 0; row < rowCount(); ++row) {
        rowByName.insert(entry(row).name, row);
    }
    for (const QByteArray& name : names) {
        rows.push_back(rowByName.value(name, -1));
    }
    return rows;
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows. A cell asked as a parent has none, which keeps the table
    // flat.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const FolderEntry& shown = entry(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case NameColumn:
                // Bytes that are not UTF-8 show as replacement marks; the bytes are what is chosen.
                return QString::fromUtf8(shown.name);
            case SizeColumn:
                // An empty text instead of a size of 0 that nobody has read.
                return shown.isFolder || !shown.detailsKnown ? QString()
                                                             : locale_.formattedDataSize(shown.size);
            case TypeColumn:
                return typeOf(shown);
            case DateColumn:
                return shown.detailsKnown ? locale_.toString(QDateTime::fromMSecsSinceEpoch(shown.modifiedMs),
                                                             QLocale::ShortFormat)
                                          : QString();
            default:
                return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == NameColumn) {
        return shown.isFolder ? folderIcon_ : fileIcon_;
    }
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignTrailing | Qt::AlignVCenter));
    }
    return {};
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The captions have to stand in the order of the Column enum, since the section number picks
    // them.
    const std::array<const char*, ColumnCount> captions{texts::kNameColumn, texts::kSizeColumn,
                                                        texts::kTypeColumn, texts::kDateColumn};
    return section >= 0 && section < ColumnCount ? QString(captions[static_cast<std::size_t>(section)])
                                                 : QVariant();
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // A flat list: saying so spares the view asking every row for children.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}

QStringList FolderModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* FolderModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> files;
    QSet<int> rows;
    for (const QModelIndex& index : indexes) {
        // Each column of a selected row comes: the row counts once.
        if (index.isValid() && index.row() < rowCount() && !rows.contains(index.row())) {
            // Remembers the row so that its other columns are passed over; the addresses keep the
            // order in which the rows first appear.
            rows.insert(index.row());
            // Percent-encoded from the bytes, so a name that is not UTF-8 reaches the drop as it is.
            files << QUrl::fromEncoded("file://" +
                                       joinedPath(folder_, entry(index).name).toPercentEncoding("/"));
        }
    }
    // The caller takes ownership; in a drag that is Qt's drag code.
    auto* data = new QMimeData;
    data->setUrls(files);
    return data;
}

QString FolderModel::typeOf(const FolderEntry& entry) const
{
    if (entry.isFolder) {
        return texts::kFolderType;
    }
    const qsizetype dot = entry.name.lastIndexOf('.');
    // A dot in first place does not start a suffix: ".profile" and "README" both get the empty
    // one, and "a.tar.GZ" gets "gz".
    const QByteArray suffix = dot <= 0 ? QByteArray() : entry.name.mid(dot + 1).toLower();
    // The cache is filled from a const method and has no lock, so this must stay on the window's
    // thread.
    auto known = typeBySuffix_.constFind(suffix);
    if (known == typeBySuffix_.constEnd()) {
        // By the name alone: reading each file to tell its type would cost a read per row.
        const QString sample = QStringLiteral("file.") + QString::fromUtf8(suffix);
        // Inserting returns the place of the new item, so the iterator is valid below whether the
        // type was cached or not.
        known = typeBySuffix_.insert(suffix,
                                     QMimeDatabase()
                                         .mimeTypeForFile(suffix.isEmpty() ? QStringLiteral("file") : sample,
                                                          QMimeDatabase::MatchExtension)
                                         .comment());
    }
    return *known;
}

}  // namespace flimbrel
