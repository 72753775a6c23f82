#pragma once

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "ui/dialogs/background_jobs.h"
#include "ui/dialogs/folder_entry.h"

namespace flimbrel {

// Lists folders for the open dialog off the window's thread (on a lane of its own), so that a
// big folder or slow storage never holds the window. Only the newest request counts: asking for another
// folder abandons the listing under way, and its result, should it still come, is dropped.
class FolderLister : public QObject {
    Q_OBJECT

public:
    // Reads one folder; runs on the listing thread (listFolder, unless a test stands in).
    using Reader = std::function<FolderListing(const QByteArray& folder, const std::atomic<bool>& abandoned)>;

    // `listed` is called on this object's thread with the newest request's listing.
    FolderLister(Reader reader, std::function<void(FolderListing)> listed, QObject* parent = nullptr);

    void list(const QByteArray& folder);
    // True from a request until its listing has been handed over.
    bool busy() const { return busy_; }
    void setReader(Reader reader) { reader_ = std::move(reader); }

private:
    Reader reader_;
    std::function<void(FolderListing)> listed_;
    std::shared_ptr<std::atomic<bool>> abandoned_;
    quint64 newest_ = 0;
    bool busy_ = false;
    BackgroundJobs jobs_{this};
};

}  // namespace flimbrel
