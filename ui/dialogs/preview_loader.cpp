/*
 * Turns preview requests into background reads and hands the newest one's result to `loaded_`.
 * load() numbers each request and keeps just the latest in pending_. startPending() moves it into
 * reading_, the slot that holds back further reads, and finished() or the patience timer frees
 * that slot and starts what is pending.
 */
#include "ui/dialogs/preview_loader.h"

#include <utility>

namespace flimbrel {

namespace {

// How long a read holds back the next one before it is left to finish on its own.
constexpr int kPatienceMs = 500;

}  // namespace

PreviewLoader::PreviewLoader(PictureFileReader read, std::function<void(PreviewPicture)> loaded,
                             QObject* parent)
    : QObject(parent), read_(std::move(read)), loaded_(std::move(loaded))
{
    patience_.setSingleShot(true);
    patience_.setInterval(kPatienceMs);
    connect(&patience_, &QTimer::timeout, this, [this] {
        reading_.reset();
        startPending();
    });
}

bool PreviewLoader::load(const QByteArray& path, QSize largest)
{
    if (path == newestPath_ && newest_ != 0) {
        return false;
    }
    newestPath_ = path;
    pending_ = Request{path, largest, ++newest_};
    if (!reading_) {
        startPending();
    }
    return true;
}

void PreviewLoader::cancel()
{
    newestPath_.clear();
    // A read already running goes on, but its id no longer equals newest_, so finished() drops its
    // result.
    ++newest_;
    pending_.reset();
}

void PreviewLoader::startPending()
{
    if (!pending_) {
        return;
    }
    const Request request = std::move(*pending_);
    pending_.reset();
    reading_ = request.id;
    patience_.start();
    jobs_.start<PreviewPicture>(
        [read = read_, request] { return readPreview(request.path, request.largest, read); },
        [this, id = request.id](std::optional<PreviewPicture> preview) { finished(id, std::move(preview)); });
}

void PreviewLoader::finished(quint64 id, std::optional<PreviewPicture> preview)
{
    // A read that outlasted its patience no longer matches here, so it leaves its successor's
    // timer running.
    if (reading_ == id) {
        reading_.reset();
        patience_.stop();
    }
    if (id == newest_) {
        loaded_(preview ? std::move(*preview) : PreviewPicture{});
    }
    // loaded_ may itself have called load() and started a read, so reading_ is checked afresh.
    if (!reading_) {
        startPending();
    }
}

}  // namespace flimbrel
