#include "ui/dialogs/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "ui/dialogs/natural_order.h"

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

}  // namespace

FolderListing listFolder(const QByteArray& folder, const std::atomic<bool>& abandoned)
{
    FolderListing listing;
    listing.folder = folder;
    struct stat info = {};
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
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

}  // namespace flimbrel
