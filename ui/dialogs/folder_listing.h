#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/threads/newest_work.h"

class QSocketNotifier;

namespace flimbrel {

// One entry of a folder as the open dialog lists it. Links are followed: a link to a folder
// is a folder, a link to a file shows that file's size and date.
struct FolderEntry {
    QByteArray name;  // exactly the bytes the system gave: not necessarily valid UTF-8
    qint64 size = 0;
    qint64 modifiedMs = 0;  // since the epoch
    bool isFolder = false;
    bool detailsKnown = true;  // false when the entry could not be looked at (a broken link)
};

enum class FolderState : std::uint8_t {
    Loading,     // asked for, not read yet
    Listed,      // read; the entries are all there is
    Missing,     // nothing there by that name
    NotAFolder,  // there, but a file
    Unreadable,  // a folder, but its entries cannot be read
};

// A folder read from start to end: its state and its entries, folders first, then files, each
// in natural order.
struct FolderListing {
    QByteArray folder;
    FolderState state = FolderState::Loading;
    std::vector<FolderEntry> entries;
    int watch = -1;  // the change watch set on the folder before it was read, if any
    // The places of the entries to show, worked out on the listing thread for the view that
    // `shownFor` names (see FolderModel), so that the window's thread reads no name of them.
    std::vector<int> shown = {};
    std::uint64_t shownFor = 0;
};

// The entries read so far, sorted as the whole will be, while a big folder is still being read.
// Called on the listing thread.
using PartialListing = std::function<void(FolderListing partly)>;

// Reads a folder's entries and looks at each (links followed), leaving out hidden ones (names
// starting with a dot), and sorts them for display. It blocks for as long as the storage takes:
// call it on a thread of its own. When `abandoned` turns true it stops early; what it returns
// then is incomplete and meant to be thrown away. With `partly` set, a folder that takes longer
// than `firstPartAfter` is also handed out as it grows, then each time it has doubled, so the
// copies cost the listing no more than its own sort.
inline constexpr std::chrono::milliseconds kFirstPartAfter{40};
FolderListing listFolder(const QByteArray& folder, const std::atomic<bool>& abandoned,
                         const PartialListing& partly = {},
                         std::chrono::milliseconds firstPartAfter = kFirstPartAfter);

// A key whose plain comparison orders names as people read them: case does not count, and a
// run of digits counts as its number ("frame 9" before "frame 10").
QString naturalSortKey(const QString& name);

// Lists folders for the open dialog off the window's thread (on a lane of its own), so that a
// big folder or slow storage never holds the window. Only the newest request counts: asking for another
// folder abandons the listing under way, and its result, should it still come, is dropped.
class FolderLister : public QObject {
    Q_OBJECT

public:
    // Reads one folder; runs on the listing thread (listFolder, unless a test stands in).
    using Reader = std::function<FolderListing(const QByteArray& folder, const std::atomic<bool>& abandoned,
                                               const PartialListing& partly)>;
    using Listed = std::function<void(FolderListing)>;
    // Works on each listing and part on the listing thread, before it is handed over.
    using Prepare = std::function<void(FolderListing&)>;

    // `listed` is called on this object's thread with the newest request's listing.
    FolderLister(Reader reader, Listed listed, QObject* parent = nullptr);

    // With `partlyListed` set, the listing also comes as it grows (folders that take a while):
    // only the newest part waiting is handed over, so a busy window never falls behind.
    void list(const QByteArray& folder, bool inParts = false, Prepare prepare = {});
    void setPartlyListed(Listed partlyListed) { partlyListed_ = std::move(partlyListed); }
    // True from a request until its listing has been handed over.
    bool busy() const { return busy_; }
    void setReader(Reader reader) { reader_ = std::move(reader); }

private:
    void takeListing(std::optional<FolderListing> listing);
    void takePart(FolderListing part);

    Reader reader_;
    Listed listed_;
    Listed partlyListed_;
    QByteArray folder_;  // the newest asked for
    bool busy_ = false;
    // On a lane of their own, named after their job; a request takes a fresh thread at once.
    NewestWork<FolderListing> work_;
    // The newest request's parts: replaced with each request, so an older one's never come.
    std::unique_ptr<NewestResult<FolderListing>> parts_;
};

// Tells the open dialog when the folder it shows changes (a file added, removed, renamed or
// written), at most twice a second, so it can list the folder again.
//
// inotify rather than QFileSystemWatcher: it takes the folder as bytes (a name that is not
// valid UTF-8 can be watched too), it can be set on the listing thread (setting a watch looks
// the path up, which can hang on hung storage), and it prints nothing when the system's
// watch limit is reached.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Starts watching `folder` and returns the watch, or -1. Safe to call on any thread,
    // also after the FolderWatch is gone.
    using Adder = std::function<int(const QByteArray& folder)>;
    Adder adder() const;

    // The watch of the folder now shown; changes elsewhere are ignored, and watches left
    // over from listings that were superseded are taken away as their first change comes.
    void follow(int watch) { followed_ = watch; }

signals:
    void changed();

private:
    void readChanges();

    struct Handle;
    std::shared_ptr<Handle> handle_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
    int followed_ = -1;
};

}  // namespace flimbrel
