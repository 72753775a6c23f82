#include "ui/playback/frame_loader.h"

#include <QEvent>
#include <QMetaObject>

#include "bmp/frame_memory.h"

#include "ui/frames/frame_image.h"
#include "ui/report/frame_failure.h"
#include "ui/window/frame_display.h"

namespace flimbrel {

FrameLoader::FrameLoader(FrameDisplay& display, std::function<void(std::exception_ptr)> lateFailure)
    : display_(display),
      lateFailure_(std::move(lateFailure)),
      // Called on a reader thread; the results are taken on the window's.
      reader_([this] { QMetaObject::invokeMethod(this, &FrameLoader::takeResults, Qt::QueuedConnection); }),
      conversions_(&display, [this] { convertNewest(); })
{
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
    // A newer frame is due: one still awaited from the reader will not be shown.
    if (awaited_) {
        reader_.drop(*awaited_);
        awaited_.reset();
    }
    FrameReader::Ticket ticket = 0;
    if (!plan_.empty() && plan_.front().second == path) {
        ticket = plan_.front().first;
        plan_.pop_front();
    } else {
        dropPlan();
        ticket = reader_.open(path);
    }
    if (std::optional<OpenedFrame> outcome = reader_.takeOpened(ticket))
        accept(std::move(*outcome));
    else
        awaited_ = ticket;
}

void FrameLoader::accept(OpenedFrame outcome)
{
    if (outcome.failure)
        throwFrameFailure(outcome.failure, outcome.path);
    // Without a failure the frame was opened.
    bmp::FrameFile file = std::move(*outcome.file);  // NOLINT(bugprone-unchecked-optional-access)
    clearWanted_ = false;
    // A newer frame replaces one waiting for its conversion; one being converted is older and
    // goes on to the screen first.
    dropPending();
    if (file.width() == 0) {
        // Nothing to show: a blank frame, and Image1 keeps its size.
        dropConversion();
        reader_.dispose(std::move(file));
        display_.setPicture({});
        return;
    }
    if (!imageTakes(file.width(), file.height())) {
        reader_.dispose(std::move(file));
        throwFrameFailure(std::make_exception_ptr(cannotHold()), outcome.path);
    }
    try {
        file.reserveMemory();
    } catch (...) {
        reader_.dispose(std::move(file));
        throwFrameFailure(std::make_exception_ptr(cannotHold()), outcome.path);
    }
    display_.resizeToFrame(QSize(file.width(), file.height()));
    pending_ = std::move(file);
    pendingPath_ = std::move(outcome.path);
    conversions_.request();
}

void FrameLoader::dropPending()
{
    if (pending_) {
        // The memory is given back here, for the next frame to take; the file closes on the lane.
        pending_->releaseMemory();
        reader_.dispose(std::move(*pending_));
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

void FrameLoader::dropPlan()
{
    for (const auto& [ticket, path] : plan_)
        reader_.drop(ticket);
    plan_.clear();
}

void FrameLoader::clear()
{
    clearWanted_ = false;
    if (awaited_) {
        reader_.drop(*awaited_);
        awaited_.reset();
    }
    dropPending();
    dropConversion();
    display_.clear();
    // Nothing is on its way to the screen: the spare frame (possibly a huge one) may go.
    bmp::dropSpare();
}

void FrameLoader::clearUnlessReplaced() { clearWanted_ = true; }

void FrameLoader::tickStepEnded()
{
    if (clearWanted_)
        clear();
}

void FrameLoader::setUpcoming(const std::vector<std::string>& paths)
{
    const std::size_t wanted = std::min(paths.size(), kReadAhead);
    std::size_t kept = 0;
    while (kept < plan_.size() && kept < wanted && plan_[kept].second == paths[kept])
        ++kept;
    while (plan_.size() > kept) {
        reader_.drop(plan_.back().first);
        plan_.pop_back();
    }
    for (std::size_t i = kept; i < wanted; ++i)
        plan_.emplace_back(reader_.open(paths[i]), paths[i]);
}

void FrameLoader::convertNewest()
{
    if (!pending_ || converting_)
        return;  // a conversion under way asks again when it is done
    const QWidget* window = display_.window();
    if (!display_.isVisible() || window->isMinimized())
        return;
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
    converting_ = reader_.decode(std::move(*pending_));
    convertingPath_ = pendingPath_;
    pending_.reset();
}

void FrameLoader::takeResults()
{
    if (awaited_) {
        if (std::optional<OpenedFrame> outcome = reader_.takeOpened(*awaited_)) {
            awaited_.reset();
            try {
                accept(std::move(*outcome));
            } catch (...) {
                reportLate(std::current_exception());
            }
        }
    }
    if (converting_) {
        if (std::optional<DecodedFrame> decoded = reader_.takeDecoded(*converting_)) {
            converting_.reset();
            showConverted(std::move(*decoded));
            if (pending_)
                conversions_.request();
        }
    }
}

void FrameLoader::showConverted(DecodedFrame decoded)
{
    try {
        if (decoded.failure)
            throwFrameFailure(decoded.failure, convertingPath_);
        std::optional<QImage> image = toImage(std::move(decoded.frame));
        if (!image)
            throwFrameFailure(std::make_exception_ptr(cannotHold()), convertingPath_);
        display_.setPicture(std::move(*image));
    } catch (...) {
        reportLate(std::current_exception());
    }
}

void FrameLoader::reportLate(std::exception_ptr failure) noexcept
{
    if (lateFailure_)
        lateFailure_(std::move(failure));
}

bool FrameLoader::settled() const { return !awaited_ && !pending_ && !converting_; }

bool FrameLoader::readAhead() const { return reader_.openingIdle(); }

bool FrameLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (pending_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
        conversions_.request();
    return QObject::eventFilter(watched, event);
}

}  // namespace flimbrel
