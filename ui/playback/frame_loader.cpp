#include "ui/playback/frame_loader.h"

#include <QEvent>
#include <QMetaObject>
#include <algorithm>
#include <iterator>

#include "bmp/frame_memory.h"

#include "ui/frames/frame_image.h"
#include "ui/report/frame_failure.h"
#include "ui/window/frame_display.h"

namespace flimbrel {

FrameLoader::FrameLoader(FrameDisplay& display, std::function<void(std::exception_ptr)> failure)
    : display_(display),
      failure_(std::move(failure)),
      // Called on a reader thread; the results are taken on the window's.
      reader_([this] { QMetaObject::invokeMethod(this, &FrameLoader::takeResults, Qt::QueuedConnection); }),
      slots_(&display, [this] { return convertNewest(); })
{
    stallCheck_.setInterval(ReadingLane::kPatienceMs);
    connect(&stallCheck_, &QTimer::timeout, this, [this] {
        if (allOpened())
            stallCheck_.stop();
        else
            reader_.serveIfStalled();
    });
    // A window that is hidden or minimised converts nothing; coming back, it shows the newest.
    display_.window()->installEventFilter(this);
}

FrameLoader::~FrameLoader()
{
    // The window goes: so do the frame's pixels and the spare.
    display_.forgetPicture();
    bmp::dropSpare();
}

void FrameLoader::show(const std::string& path)
{
    windowThread_.check("FrameLoader::show");
    awaited_.push_back({reader_.open(path), clearWanted_});
    clearWanted_ = false;
    if (awaited_.size() > kMostAwaited) {
        const auto skipped = std::next(awaited_.begin());
        reader_.drop(skipped->ticket);
        awaited_.erase(skipped);
    }
}

void FrameLoader::takeResults()
{
    windowThread_.check("FrameLoader::takeResults");
    takeOpened();
    if (!converting_)
        return;
    if (std::optional<DecodedFrame> decoded = reader_.takeDecoded(*converting_)) {
        converting_.reset();
        showConverted(std::move(*decoded));
        if (pending_)
            slots_.request();
    }
}

void FrameLoader::takeOpened()
{
    // In the order the frames fell due, so failures are reported in that order too. A frame
    // whose file is still being read does not hold up a newer one that is ready: it is skipped,
    // as the newer one would replace it on screen anyway (storage that crawls or stopped
    // answering for one file must not starve the others).
    while (!awaited_.empty()) {
        std::optional<OpenedFrame> outcome = reader_.takeOpened(awaited_.front().ticket);
        if (!outcome) {
            if (!skipToReadyFrame())
                return;
            continue;
        }
        const bool clearsOnFailure = awaited_.front().clearsOnFailure;
        awaited_.pop_front();
        std::exception_ptr failure = outcome->failure;
        if (!failure && outcome->file)  // without a failure the file was opened
            failure = accept(std::move(*outcome->file), outcome->path);
        if (failure) {
            if (clearsOnFailure)
                clearPicture();
            report(failure, outcome->path);
        }
    }
    stallCheck_.stop();
}

bool FrameLoader::skipToReadyFrame()
{
    const auto ready = std::find_if(std::next(awaited_.begin()), awaited_.end(),
                                    [this](const Awaited& frame) { return reader_.hasOpened(frame.ticket); });
    if (ready == awaited_.end())
        return false;
    for (auto skipped = awaited_.begin(); skipped != ready; ++skipped)
        reader_.drop(skipped->ticket);
    awaited_.erase(awaited_.begin(), ready);
    return true;
}

std::exception_ptr FrameLoader::accept(bmp::FrameFile file, const std::string& path)
{
    if (file.width() == 0) {
        // Nothing to show: a blank frame, and Image1 keeps its size.
        dropPending();
        dropConversion();
        reader_.dispose(std::move(file), path);
        display_.setPicture({});
        failedSinceShown_ = false;
        return nullptr;
    }
    if (!imageTakes(file.width(), file.height())) {
        reader_.dispose(std::move(file), path);
        return std::make_exception_ptr(cannotHold());
    }
    // A newer frame replaces one still waiting for its slot; its memory is the newer one's to
    // take. One being converted is older and goes on to the screen first.
    dropPending();
    try {
        file.reserveMemory();
    } catch (...) {
        reader_.dispose(std::move(file), path);
        return std::make_exception_ptr(cannotHold());
    }
    pending_ = std::move(file);
    pendingPath_ = path;
    slots_.request();
    return nullptr;
}

bool FrameLoader::convertNewest()
{
    if (!pending_ || converting_)
        return false;  // a conversion under way asks again when it is done
    const QWidget* window = display_.window();
    if (!display_.isVisible() || window->isMinimized())
        return false;
    const auto bytes = std::uint64_t{4} * static_cast<std::uint64_t>(pending_->width()) *
                       static_cast<std::uint64_t>(pending_->height());
    if (bytes >= kHugeFrameBytes) {
        pending_->releaseMemory();
        display_.forgetPicture();
        try {
            pending_->reserveMemory();
        } catch (...) {
            // Taken on the lane, or reported from there.
        }
    }
    converting_ = reader_.decode(std::move(*pending_), pendingPath_);
    convertingPath_ = pendingPath_;
    pending_.reset();
    return true;
}

void FrameLoader::showConverted(DecodedFrame decoded)
{
    if (decoded.failure) {
        report(decoded.failure, convertingPath_);
        return;
    }
    std::optional<QImage> image = toImage(std::move(decoded.frame));
    if (!image) {
        report(std::make_exception_ptr(cannotHold()), convertingPath_);
        return;
    }
    display_.setPicture(std::move(*image));
    failedSinceShown_ = false;
}

void FrameLoader::dropAwaited()
{
    for (const Awaited& frame : awaited_)
        reader_.drop(frame.ticket);
    awaited_.clear();
    stallCheck_.stop();
}

void FrameLoader::dropPending()
{
    if (pending_) {
        // The memory is given back here, for the next frame to take; the file closes on the lane.
        pending_->releaseMemory();
        reader_.dispose(std::move(*pending_), pendingPath_);
        pending_.reset();
    }
}

void FrameLoader::dropConversion()
{
    if (converting_) {
        reader_.dropDecodes();
        converting_.reset();
    }
}

void FrameLoader::clearPicture()
{
    dropPending();
    dropConversion();
    display_.clear();
    // Nothing is on its way to the screen: the spare frame (possibly a huge one) may go.
    bmp::dropSpare();
}

void FrameLoader::stopped()
{
    while (awaited_.size() > (failedSinceShown_ ? 0U : 1U)) {
        reader_.drop(awaited_.front().ticket);
        awaited_.pop_front();
    }
    // No due tick posts anything now: the queue must not wait behind a read that stalled.
    if (!awaited_.empty())
        stallCheck_.start();
}

void FrameLoader::clear()
{
    clearWanted_ = false;
    dropAwaited();
    clearPicture();
}

void FrameLoader::clearUnlessReplaced() { clearWanted_ = true; }

void FrameLoader::tickStepEnded()
{
    // No frame was shown in the step after all (its index lay beyond the list).
    if (clearWanted_)
        clear();
}

void FrameLoader::report(std::exception_ptr failure, const std::string& path) noexcept
{
    failedSinceShown_ = true;
    try {
        throwFrameFailure(std::move(failure), path);
    } catch (...) {
        if (failure_)
            failure_(std::current_exception());
    }
}

bool FrameLoader::settled() const { return awaited_.empty() && !pending_ && !converting_; }

bool FrameLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (pending_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
        slots_.request();
    return QObject::eventFilter(watched, event);
}

}  // namespace flimbrel
