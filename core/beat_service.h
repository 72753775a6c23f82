#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "core/beat.h"
#include "core/clock.h"

namespace flimbrel {

// Runs the tick steps a Beat owes on the window's thread, for a platform timer that wakes it:
// every rule that does not depend on how the platform keeps time (a timerfd on Linux, a
// waitable timer on Windows), so both shells serve the beat alike.
class BeatService {
public:
    // Arms the platform's timer: the first wake-up at `first`, then one every `every` for a
    // timer that repeats (a one-shot timer is armed again after each wake-up). Returns false
    // when the timer refuses.
    using Arm = std::function<bool(TimePoint first, std::chrono::nanoseconds every)>;

    // `ticksSeen` tells whether a tick step has a visible effect now; the service asks it at
    // every arming, and wakes for each beat or for each batch accordingly.
    BeatService(std::chrono::nanoseconds period, std::function<void()> onTick,
                std::function<bool()> ticksSeen, Arm arm, Clock clock = realNow);

    // Arms the timer for the next wake-up, as ticksSeen says now; whether the timer took it.
    bool arm();
    // Runs the tick steps owed now.
    void catchUp();
    // Before a command: while ticks only count, runs the ones owed, so that the command sees
    // an up-to-date count. While they are seen, the user's command comes first, as input
    // comes before a timer's message on a busy desktop; the owed ticks follow at once.
    void catchUpBeforeCommand();
    // Arms again when ticksSeen has changed since the last arming: call after anything that
    // may have started or stopped playback.
    void followTicksSeen();

    bool armedForEveryBeat() const { return armedForEveryBeat_; }
    std::int64_t beatsMissed() const { return beat_.missed(); }

private:
    std::function<void()> onTick_;
    std::function<bool()> ticksSeen_;
    Arm arm_;
    Clock clock_;
    Beat beat_;
    bool armedForEveryBeat_ = false;
    bool catchingUp_ = false;
};

}  // namespace flimbrel
