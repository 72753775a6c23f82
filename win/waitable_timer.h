#pragma once

#include <windows.h>

#include "core/clock.h"

namespace flimbrel::win {

// A timer the message loop waits on beside its messages, armed for a time of the program's
// clock. High resolution where the system has it (Windows 10 1803 on); elsewhere a plain
// waitable timer, with the system's timer resolution held at 1 ms while it exists, so that a
// wake-up is not rounded up to the 15.6 ms default.
class WaitableTimer {
public:
    // Throws flimbrel::Exception("Not enough timers available") when the system has none.
    WaitableTimer();
    ~WaitableTimer();
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Signals the handle at `when`, or at once when it has passed, `now` being the time on the
    // same clock; replaces an earlier time.
    bool armAt(TimePoint when, TimePoint now = realNow());
    // Whether it has signalled, taking the signal.
    bool takeSignal();

    HANDLE handle() const { return handle_; }
    bool highResolution() const { return highResolution_; }

private:
    HANDLE handle_ = nullptr;
    bool highResolution_ = false;
};

}  // namespace flimbrel::win
