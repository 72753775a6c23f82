#include "ui/playback/qt_engine_shell.h"

#include <QEvent>
#include <QMetaObject>
#include <algorithm>

#include "ui/frames/frame_image.h"
#include "ui/playback/refresh_limiter.h"
#include "ui/window/frame_display.h"

namespace flimbrel {

QtEngineShell::QtEngineShell(FrameDisplay& display, std::function<void(std::exception_ptr)> failure)
    : display_(display), failure_(std::move(failure))
{
    wake_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds late, letting a refresh go by unused.
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { pipeline_->wake(); });
    pipeline_ = std::make_unique<FramePipeline>(*this);
    // A window that is hidden or minimised converts nothing; coming back, it shows the newest.
    display_.window()->installEventFilter(this);
}

QtEngineShell::~QtEngineShell() { pipeline_.reset(); }

void QtEngineShell::runOnOwner(std::function<void()> task)
{
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtEngineShell::wakeAt(TimePoint when)
{
    // Qt's timers count whole milliseconds: the time is met at the first one not before it.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - realNow());
    wake_.start(std::max(wait, std::chrono::milliseconds(0)));
}

std::chrono::nanoseconds QtEngineShell::refreshInterval() const { return refreshOf(&display_); }

bool QtEngineShell::pictureSeen() const { return display_.isVisible() && !display_.window()->isMinimized(); }

bool QtEngineShell::takesPicture(int width, int height) const { return imageTakes(width, height); }

bool QtEngineShell::showPicture(bmp::Frame frame)
{
    std::optional<QImage> image = toImage(std::move(frame));
    if (!image)
        return false;
    display_.setPicture(std::move(*image));
    return true;
}

void QtEngineShell::clearPicture() { display_.clear(); }

void QtEngineShell::forgetPicture() { display_.forgetPicture(); }

void QtEngineShell::frameFailed(std::exception_ptr failure)
{
    if (failure_)
        failure_(std::move(failure));
}

bool QtEngineShell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
        pipeline_->pictureSeenChanged();
    return QObject::eventFilter(watched, event);
}

}  // namespace flimbrel
