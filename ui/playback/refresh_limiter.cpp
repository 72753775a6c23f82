#include "ui/playback/refresh_limiter.h"

#include <QScreen>
#include <QWidget>

namespace flimbrel {

RefreshLimiter::RefreshLimiter(QWidget* widget) : RefreshLimiter(widget, [widget] { widget->update(); }) {}

RefreshLimiter::RefreshLimiter(QWidget* widget, std::function<void()> action)
    : QObject(widget), widget_(widget), action_(std::move(action))
{
    nextRefresh_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds late, letting a refresh go by unused.
    nextRefresh_.setTimerType(Qt::PreciseTimer);
    connect(&nextRefresh_, &QTimer::timeout, this, &RefreshLimiter::run);
}

std::chrono::nanoseconds RefreshLimiter::refreshInterval() const
{
    const QScreen* screen = widget_->screen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    if (!(rate >= 1))
        return {};
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
}

void RefreshLimiter::run()
{
    sinceRun_.start();
    action_();
}

void RefreshLimiter::request()
{
    // The run already waiting will work on the newest state.
    if (nextRefresh_.isActive())
        return;
    const std::chrono::nanoseconds interval = refreshInterval();
    if (interval.count() == 0) {
        // Folded into the next pass of the event loop.
        nextRefresh_.start(0);
        return;
    }
    const std::chrono::nanoseconds since(sinceRun_.isValid() ? sinceRun_.nsecsElapsed() : interval.count());
    if (since >= interval) {
        run();
        return;
    }
    nextRefresh_.start(std::chrono::ceil<std::chrono::milliseconds>(interval - since));
}

}  // namespace flimbrel
