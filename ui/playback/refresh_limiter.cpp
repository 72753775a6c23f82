#include "ui/playback/refresh_limiter.h"

#include <QScreen>
#include <QWidget>

namespace flimbrel {

std::chrono::nanoseconds refreshOf(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    if (!(rate >= 1))
        return {};
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
}

RefreshLimiter::RefreshLimiter(QWidget* widget, std::function<bool()> action)
    : QObject(widget), widget_(widget), action_(std::move(action))
{
    nextSlot_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds late, letting a refresh go by unused.
    nextSlot_.setTimerType(Qt::PreciseTimer);
    connect(&nextSlot_, &QTimer::timeout, this, &RefreshLimiter::run);
}

void RefreshLimiter::run()
{
    const TimePoint now = realNow();
    if (action_())
        slots_.used(now);
}

void RefreshLimiter::request()
{
    // The run already waiting will work on the newest state.
    if (nextSlot_.isActive())
        return;
    // The window may have moved to another screen since.
    slots_.setRefresh(refreshOf(widget_));
    if (slots_.refresh().count() == 0) {
        nextSlot_.start(0);
        return;
    }
    const TimePoint now = realNow();
    const TimePoint slot = slots_.earliest(now);
    if (slot <= now) {
        run();
        return;
    }
    // Qt's timers count whole milliseconds: the slot is met at the first one not before it.
    nextSlot_.start(std::chrono::ceil<std::chrono::milliseconds>(slot - now));
}

}  // namespace flimbrel
