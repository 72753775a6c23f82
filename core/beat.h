#pragma once

#include <chrono>
#include <cstdint>

#include "core/clock.h"

namespace flimbrel {

// The timer's beat: beat k falls at start + k × period, however late the timer wakes, and every
// beat that passes is owed one tick step. While ticks are seen (playback runs) the timer wakes
// at every beat; while the tick step only counts, waking a thousand times a second would cost
// more than the work, so it wakes once a batch of beats has passed and serves them together:
// the count comes out the same. A wake-up that comes late serves the beats it missed at once,
// so the animation keeps wall-clock time on a busy machine; beats more than kMostOwed behind
// (the machine stalled for a second) are dropped and counted as missed rather than played.
class Beat {
public:
    static constexpr std::int64_t kBatchBeats = 25;
    static constexpr std::int64_t kMostOwed = 1000;

    Beat(std::chrono::nanoseconds period, TimePoint start);

    // The tick steps owed at `now`, which the caller runs; they are not owed again.
    std::int64_t takeOwed(TimePoint now);
    // When the timer is to wake next: at the next beat while ticks are seen, else when a
    // batch has passed.
    TimePoint nextWake(bool ticksSeen) const;

    std::chrono::nanoseconds period() const { return period_; }
    std::int64_t missed() const { return missed_; }

private:
    TimePoint timeOf(std::int64_t beat) const { return start_ + beat * period_; }

    std::chrono::nanoseconds period_;
    TimePoint start_;            // beat 0; the first tick is owed one period later
    std::int64_t nextBeat_ = 1;  // the first beat not yet served or dropped
    std::int64_t missed_ = 0;
};

}  // namespace flimbrel
