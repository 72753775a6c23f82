#include "core/beat.h"

namespace flimbrel {

Beat::Beat(std::chrono::nanoseconds period, TimePoint start) : period_(period), start_(start) {}

std::int64_t Beat::takeOwed(TimePoint now)
{
    if (now < timeOf(nextBeat_))
        return 0;
    const std::int64_t last = (now - start_) / period_;
    std::int64_t owed = last - nextBeat_ + 1;
    if (owed > kMostOwed) {
        missed_ += owed - kMostOwed;
        owed = kMostOwed;
    }
    nextBeat_ = last + 1;
    return owed;
}

TimePoint Beat::nextWake(bool ticksSeen) const
{
    return timeOf(ticksSeen ? nextBeat_ : nextBeat_ + kBatchBeats - 1);
}

}  // namespace flimbrel
