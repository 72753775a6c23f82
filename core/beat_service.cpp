#include "core/beat_service.h"

namespace flimbrel {

BeatService::BeatService(std::chrono::nanoseconds period, std::function<void()> onTick,
                         std::function<bool()> ticksSeen, Arm arm, Clock clock)
    : onTick_(std::move(onTick)),
      ticksSeen_(std::move(ticksSeen)),
      arm_(std::move(arm)),
      clock_(std::move(clock)),
      beat_(period, clock_())
{
}

bool BeatService::arm()
{
    const bool seen = ticksSeen_();
    const std::int64_t every = seen ? 1 : Beat::kBatchBeats;
    armedForEveryBeat_ = seen;
    return arm_(beat_.nextWake(seen), every * beat_.period());
}

void BeatService::followTicksSeen()
{
    // Arming an armed timer with a valid time cannot fail; if it ever did, the old schedule
    // would simply stay.
    if (ticksSeen_() != armedForEveryBeat_)
        (void)arm();
}

void BeatService::catchUp()
{
    // A tick step that runs an event loop of its own may wake the timer again meanwhile.
    if (catchingUp_)
        return;
    catchingUp_ = true;
    for (std::int64_t owed = beat_.takeOwed(clock_()); owed > 0; --owed)
        onTick_();
    catchingUp_ = false;
}

void BeatService::catchUpBeforeCommand()
{
    if (!armedForEveryBeat_)
        catchUp();
}

}  // namespace flimbrel
