#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "core/beat_service.h"
#include "win/waitable_timer.h"

namespace flimbrel::win {

// Wakes the window's thread on the beat and runs the tick steps it owes (see BeatService): a
// waitable timer armed once a wake-up at the beat's absolute due times, so a late wake-up
// loses no beats. The message loop waits on handle() and calls serve() when it signals.
class BeatTimer {
public:
    // Throws flimbrel::Exception("Not enough timers available") when no timer can be had.
    BeatTimer(std::chrono::nanoseconds period, std::function<void()> onTick, std::function<bool()> ticksSeen,
              Clock clock = realNow);

    HANDLE handle() const { return timer_.handle(); }
    bool highResolution() const { return timer_.highResolution(); }

    // The timer signalled: runs the tick steps owed and arms it for the next wake-up.
    void serve();
    // Serves only when the timer has signalled: for a modal loop that cannot wait on it.
    void serveIfSignalled();
    void catchUp() { service_.catchUp(); }
    void catchUpBeforeCommand() { service_.catchUpBeforeCommand(); }
    void followTicksSeen() { service_.followTicksSeen(); }
    std::int64_t beatsMissed() const { return service_.beatsMissed(); }

private:
    WaitableTimer timer_;
    BeatService service_;
};

}  // namespace flimbrel::win
