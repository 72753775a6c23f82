#include "ui/dialogs/folder_lister.h"

#include <optional>
#include <utility>

namespace flimbrel {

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
