#include "ui/dialogs/folder_listing.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <utility>

#include "ui/dialogs/post_to_owner.h"

namespace flimbrel {

namespace {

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

// Keeps the places of the entries read so far in display order: folders first, then files,
// each in natural order (by their keys, worked out once), names that tie there by their bytes.
// Entries read since the last look are sorted apart and merged in, so handing out a part costs
// no second sort of what came before.
class NaturalOrder {
public:
    void add(const FolderEntry& entry) { keys_.push_back(naturalSortKey(QString::fromUtf8(entry.name))); }

    const std::vector<std::size_t>& of(const std::vector<FolderEntry>& entries)
    {
        const auto before = [&](std::size_t a, std::size_t b) {
            const FolderEntry& left = entries[a];
            const FolderEntry& right = entries[b];
            if (left.isFolder != right.isFolder) {
                return left.isFolder;
            }
            const int byKey = QString::compare(keys_[a], keys_[b], Qt::CaseSensitive);
            if (byKey != 0) {
                return byKey < 0;
            }
            return left.name < right.name;
        };
        const std::size_t sorted = order_.size();
        order_.resize(entries.size());
        std::iota(order_.begin() + static_cast<std::ptrdiff_t>(sorted), order_.end(), sorted);
        const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(sorted);
        std::sort(middle, order_.end(), before);
        std::vector<std::size_t> merged(order_.size());
        std::merge(order_.begin(), middle, middle, order_.end(), merged.begin(), before);
        order_ = std::move(merged);
        return order_;
    }

private:
    std::vector<QString> keys_;
    std::vector<std::size_t> order_;
};

// What changes a listing: entries come, go or are renamed, a file is written and closed, or
// the folder itself goes. Plain writes are left out: they come thousands at a time.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                   IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Changes within this time are taken together.
constexpr int kSettleMs = 500;

}  // namespace

FolderListing listFolder(const QByteArray& folder, const std::atomic<bool>& abandoned,
                         const PartialListing& partly, std::chrono::milliseconds firstPartAfter)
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
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir) {
        listing.state = FolderState::Unreadable;
        return listing;
    }
    const int folderFd = ::dirfd(dir.get());
    NaturalOrder order;
    const auto started = std::chrono::steady_clock::now();
    std::size_t nextPart = 1;  // the size at which the next part is handed out, once it is time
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
        order.add(listing.entries.back());
        if (partly && listing.entries.size() >= nextPart && listing.entries.size() % 64 == 0 &&
            std::chrono::steady_clock::now() - started >= firstPartAfter) {
            FolderListing part{folder, FolderState::Loading, {}, -1};
            part.entries.reserve(listing.entries.size());
            for (const std::size_t index : order.of(listing.entries)) {
                part.entries.push_back(listing.entries[index]);  // the names are shared, not copied
            }
            partly(std::move(part));
            nextPart = 2 * listing.entries.size();
        }
    }
    std::vector<FolderEntry> sorted;
    sorted.reserve(listing.entries.size());
    for (const std::size_t index : order.of(listing.entries)) {
        sorted.push_back(std::move(listing.entries[index]));
    }
    listing.entries = std::move(sorted);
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

FolderLister::FolderLister(Reader reader, Listed listed, QObject* parent)
    : QObject(parent),
      reader_(std::move(reader)),
      listed_(std::move(listed)),
      work_(Lane::Settings{"flimbrel-list", std::chrono::milliseconds(0)}, postTo(this),
            [this](NewestWork<FolderListing>::Request /*request*/, std::optional<FolderListing> listing) {
                takeListing(std::move(listing));
            })
{
}

void FolderLister::list(const QByteArray& folder, bool inParts, Prepare prepare)
{
    folder_ = folder;
    busy_ = true;
    parts_.reset();
    if (!prepare) {
        prepare = [](FolderListing& /*listing*/) {};
    }
    PartialListing partly;
    if (inParts && partlyListed_) {
        parts_ = std::make_unique<NewestResult<FolderListing>>(
            postTo(this), [this](FolderListing part) { takePart(std::move(part)); });
        // A part that grew more is newer news, whichever thread hands it over first.
        partly = [offer = parts_->offer(), prepare](FolderListing part) {
            prepare(part);
            const auto rank = static_cast<std::uint64_t>(part.entries.size());
            offer(std::move(part), rank);
        };
    }
    work_.start([reader = reader_, folder, partly, prepare](const CancelFlag& abandoned) {
        FolderListing listing = reader(folder, abandoned, partly);
        prepare(listing);
        return listing;
    });
}

void FolderLister::takeListing(std::optional<FolderListing> listing)
{
    busy_ = false;
    parts_.reset();
    // Nothing comes when the listing failed outright (no thread to be had, out of memory).
    listed_(listing ? std::move(*listing) : FolderListing{folder_, FolderState::Unreadable, {}, -1});
}

void FolderLister::takePart(FolderListing part)
{
    // A part that comes after its listing is stale.
    if (busy_) {
        partlyListed_(std::move(part));
    }
}

// The inotify descriptor, closed once neither the watch nor any listing thread holds it.
struct FolderWatch::Handle {
    Handle() : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Handle()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const int fd;
};

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), handle_(std::make_shared<Handle>())
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FolderWatch::changed);
    if (handle_->fd >= 0) {
        notifier_ = new QSocketNotifier(handle_->fd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::readChanges);
    }
}

FolderWatch::~FolderWatch() = default;

FolderWatch::Adder FolderWatch::adder() const
{
    return [handle = handle_](const QByteArray& folder) {
        return handle->fd < 0 ? -1 : ::inotify_add_watch(handle->fd, folder.constData(), kChanges);
    };
}

void FolderWatch::readChanges()
{
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t length = ::read(handle_->fd, buffer.data(), buffer.size());
        if (length <= 0) {
            return;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.wd == followed_) {
                if ((event.mask & IN_IGNORED) == 0 && !settle_.isActive()) {
                    settle_.start();
                }
            } else if ((event.mask & IN_IGNORED) == 0) {
                ::inotify_rm_watch(handle_->fd, event.wd);
            }
        }
    }
}

}  // namespace flimbrel
