#include "ui/playback/refresh_limiter.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace flimbrel {

RefreshLimiter::RefreshLimiter(QWidget* widget) : QObject(widget), widget_(widget)
{
    nextRefresh_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds late, letting a refresh go by unused.
    nextRefresh_.setTimerType(Qt::PreciseTimer);
    connect(&nextRefresh_, &QTimer::timeout, widget_, qOverload<>(&QWidget::update));
    widget_->installEventFilter(this);
}

std::chrono::nanoseconds RefreshLimiter::refreshInterval() const
{
    const QScreen* screen = widget_->screen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    if (!(rate >= 1))
        return {};
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
}

void RefreshLimiter::request()
{
    // The repaint already waiting will draw the newest state.
    if (nextRefresh_.isActive())
        return;
    const std::chrono::nanoseconds interval = refreshInterval();
    const std::chrono::nanoseconds since(sincePaint_.isValid() ? sincePaint_.nsecsElapsed()
                                                               : interval.count());
    if (since >= interval) {
        widget_->update();
        return;
    }
    nextRefresh_.start(std::chrono::ceil<std::chrono::milliseconds>(interval - since));
}

bool RefreshLimiter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Paint)
        sincePaint_.start();
    return QObject::eventFilter(watched, event);
}

}  // namespace flimbrel
