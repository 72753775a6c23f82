#pragma once

#include <chrono>

#include "core/clock.h"

namespace flimbrel {

// When the next new picture may go to the screen: at most one a refresh, on a steady grid.
// The grid is kept from slot to slot rather than measured from the last, possibly late, run,
// so a picture that comes a little late costs the next one nothing: frames due at or below the
// refresh rate all get a slot, evenly spaced, and faster ones get one every refresh. After a
// pause the grid starts again from the picture that ends it.
class RefreshSlots {
public:
    // `refresh`: the screen's refresh interval; zero when unknown, and then every picture goes.
    explicit RefreshSlots(std::chrono::nanoseconds refresh = {}) : refresh_(refresh) {}

    void setRefresh(std::chrono::nanoseconds refresh) { refresh_ = refresh; }
    std::chrono::nanoseconds refresh() const { return refresh_; }

    // The first time from `now` at which a picture may go.
    TimePoint earliest(TimePoint now) const { return now > next_ ? now : next_; }
    // A picture went at `now`: the next slot is one refresh on.
    void used(TimePoint now);

private:
    std::chrono::nanoseconds refresh_;
    TimePoint next_{};
};

}  // namespace flimbrel
