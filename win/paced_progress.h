#pragma once

#include <chrono>
#include <functional>

#include "core/clock.h"
#include "engine/refresh_slots.h"

namespace flimbrel::win {

// The progress bar's position, moved on the screen at most once a refresh. Wine's bar repaints
// itself at once on every move, and at speed 2 playback moves it 500 times a second, which
// held the window's thread for a millisecond each time. A move that comes before its refresh's
// slot waits, and the newest position goes when the slot comes, so the bar shows the true
// position at each refresh it is drawn in; a stop or a command moves it at once. Plain C++ on
// an injected clock.
class PacedProgress {
public:
    // `move` sets the bar; `refresh` tells the screen's refresh interval when a slot is taken.
    PacedProgress(std::function<void(int)> move, std::function<std::chrono::nanoseconds()> refresh,
                  Clock clock = realNow);

    // Playback's new position: moved now if this refresh has had no move yet, else kept.
    void set(int position);
    // A kept position goes once its slot has come: called at every beat while playing.
    void moveIfDue();
    // A kept position goes now: playback ended or stopped, or a command ran.
    void moveNow();

    // A position is kept for its slot.
    bool waiting() const { return waiting_; }

private:
    void move(TimePoint now);

    std::function<void(int)> move_;
    std::function<std::chrono::nanoseconds()> refresh_;
    Clock clock_;
    RefreshSlots slots_;
    int newest_ = 0;
    int shown_ = 0;
    bool waiting_ = false;
};

}  // namespace flimbrel::win
