#include "win/dialogs/preview_loader.h"

#include <map>
#include <mutex>
#include <utility>

namespace flimbrel::win {

// Shared with the lane's jobs, which may outlive the dialog (a read stuck on storage that does
// not answer): once the window is gone, nothing is posted.
struct PreviewLoader::Mailbox {
    std::mutex lock;
    HWND window = nullptr;
    UINT ready = 0;
    std::uint64_t newest = 0;
    std::map<std::string, std::uint64_t> reading;  // path → its read's request
    std::optional<PreviewPicture> picture;         // the newest request's, until taken

    void deliver(const std::string& path, std::uint64_t request, PreviewPicture read)
    {
        const std::lock_guard guard(lock);
        reading.erase(path);
        if (request != newest || window == nullptr) {
            return;
        }
        picture = std::move(read);
        ::PostMessageW(window, ready, static_cast<WPARAM>(request), 0);
    }
};

PreviewLoader::PreviewLoader(HWND window, UINT ready)
    : mailbox_(std::make_shared<Mailbox>()), lane_(Lane::Settings{"open-preview"})
{
    mailbox_->window = window;
    mailbox_->ready = ready;
}

PreviewLoader::~PreviewLoader()
{
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->window = nullptr;
    }
    lane_.stop();
}

bool PreviewLoader::load(const std::string& utf8Path, int largestWidth, int largestHeight)
{
    if (utf8Path == newestPath_ && !newestPath_.empty()) {
        return false;
    }
    newestPath_ = utf8Path;
    std::uint64_t request = 0;
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->picture.reset();
        const auto reading = mailbox_->reading.find(utf8Path);
        if (reading != mailbox_->reading.end()) {
            mailbox_->newest = reading->second;  // its read is still out: wait for that one
            return true;
        }
        request = ++mailbox_->newest;
        mailbox_->reading.emplace(utf8Path, request);
    }
    // A read still queued is no longer wanted; one already running goes on, since asking for its
    // file again would wait for it.
    if (queued_ && lane_.drop(queued_->job)) {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->reading.erase(queued_->path);
    }
    Lane::JobId job = 0;
    try {
        job = lane_.post([mailbox = mailbox_, path = utf8Path, request, largestWidth,
                          largestHeight](const CancelFlag& cancel) {
            mailbox->deliver(path, request, readPreview(path, largestWidth, largestHeight, &cancel));
        });
    } catch (const ThreadRefused&) {
        // No thread to read on: the pane stays empty, as for a file that cannot be read.
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->reading.erase(utf8Path);
        return false;
    }
    queued_ = Queued{job, utf8Path};
    return true;
}

void PreviewLoader::cancel()
{
    newestPath_.clear();
    const std::lock_guard guard(mailbox_->lock);
    ++mailbox_->newest;
    mailbox_->picture.reset();
}

std::optional<PreviewPicture> PreviewLoader::take(WPARAM request)
{
    const std::lock_guard guard(mailbox_->lock);
    if (static_cast<std::uint64_t>(request) != mailbox_->newest) {
        return std::nullopt;
    }
    return std::exchange(mailbox_->picture, std::nullopt);
}

}  // namespace flimbrel::win
