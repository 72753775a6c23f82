#include "engine/refresh_slots.h"

namespace flimbrel {

void RefreshSlots::used(TimePoint now)
{
    // A quarter of a refresh of leeway: a picture a little late keeps the grid, one later than
    // that starts a new grid a little short, so the one after it is not held back for jitter.
    const std::chrono::nanoseconds leeway = refresh_ / 4;
    const TimePoint onGrid = next_ + refresh_;
    const TimePoint fromNow = now + refresh_ - leeway;
    next_ = onGrid > fromNow ? onGrid : fromNow;
}

}  // namespace flimbrel
