#include "ui/dialogs/folder_listing.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace flimbrel {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

FolderEntry entryFor(int folderFd, const dirent& found)
{
    FolderEntry entry;
    entry.name = QByteArray(found.d_name);
    struct stat info = {};
    if (::fstatat(folderFd, found.d_name, &info, 0) != 0) {
        // A broken link, or an entry we may not look at: listed, without size or date.
        entry.isFolder = found.d_type == DT_DIR;
        entry.detailsKnown = false;
        return entry;
    }
    entry.isFolder = S_ISDIR(info.st_mode);
    entry.size = static_cast<qint64>(info.st_size);
    entry.modifiedMs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return entry;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

FolderListing listFolder(const QByteArray& folder, const std::atomic<bool>& abandoned)
{
    FolderListing listing;
    listing.folder = folder;
    struct stat info = {};
    if (::stat(folder.constData(), &info) != 0) {
        listing.state = errno == ENOENT || errno == ENOTDIR ? FolderState::Missing : FolderState::Unreadable;
        return listing;
    }
    if (!S_ISDIR(info.st_mode)) {
        listing.state = FolderState::NotAFolder;
        return listing;
    }
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
    if (!dir) {
        listing.state = FolderState::Unreadable;
        return listing;
    }
    const int folderFd = ::dirfd(dir.get());
    // A read error ends the list where it happened: what was read is still worth showing.
    while (const dirent* found = ::readdir(dir.get())) {
        // Hidden entries are listed too; the view decides whether to show them.
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) {
            continue;
        }
        if (abandoned.load(std::memory_order_relaxed)) {
            return listing;
        }
        listing.entries.push_back(entryFor(folderFd, *found));
    }
    sortFoldersFirstNaturally(listing.entries);
    listing.state = FolderState::Listed;
    return listing;
}

QString naturalSortKey(const QString& name)
{
    const QString folded = name.toCaseFolded();
    QString key;
    key.reserve(folded.size() + 8);
    for (qsizetype i = 0; i < folded.size();) {
        if (!isDigit(folded[i])) {
            key += folded[i++];
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && isDigit(folded[end])) {
            ++end;
        }
        qsizetype first = i;
        while (first + 1 < end && folded[first] == QLatin1Char('0')) {
            ++first;  // leading zeros do not make a number larger
        }
        // A number sorts where a digit would, then by its length, then by its digits: so a
        // longer number is a larger one, and plain comparison does the rest.
        key += QLatin1Char('0');
        key += QChar(static_cast<char16_t>(end - first));
        key += QStringView(folded).mid(first, end - first);
        i = end;
    }
    return key;
}

void sortFoldersFirstNaturally(std::vector<FolderEntry>& entries)
{
    std::vector<QString> keys;
    keys.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        keys.push_back(naturalSortKey(QString::fromUtf8(entry.name)));
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const FolderEntry& left = entries[a];
        const FolderEntry& right = entries[b];
        if (left.isFolder != right.isFolder) {
            return left.isFolder;
        }
        const int byKey = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        if (byKey != 0) {
            return byKey < 0;
        }
        return left.name < right.name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(entries[index]));
    }
    entries = std::move(sorted);
}

FolderLister::FolderLister(Reader reader, std::function<void(FolderListing)> listed, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), listed_(std::move(listed))
{
}

void FolderLister::list(const QByteArray& folder)
{
    if (abandoned_) {
        abandoned_->store(true, std::memory_order_relaxed);
    }
    abandoned_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 request = ++newest_;
    busy_ = true;
    const auto handOver = [this, request, folder](std::optional<FolderListing> listing) {
        if (request != newest_) {
            return;  // superseded
        }
        busy_ = false;
        if (!listing) {
            // The listing failed outright (no thread to be had, out of memory).
            listing.emplace();
            listing->folder = folder;
            listing->state = FolderState::Unreadable;
        }
        listed_(std::move(*listing));
    };
    jobs_.dropWaiting();
    jobs_.start<FolderListing>(
        [reader = reader_, folder, abandoned = abandoned_] { return reader(folder, *abandoned); }, handOver);
}

}  // namespace flimbrel
