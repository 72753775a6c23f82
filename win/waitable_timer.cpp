#include "win/waitable_timer.h"

#include <mmsystem.h>

#include <algorithm>

#include "engine/texts.h"
#include "error/exception.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace flimbrel::win {

WaitableTimer::WaitableTimer()
{
    // Auto-reset: a wake-up is taken once by the wait that sees it.
    handle_ =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    highResolution_ = handle_ != nullptr;
    if (!handle_)
        handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (!handle_)
        throw Exception(texts::kNoTimer);
    if (!highResolution_)
        timeBeginPeriod(1);
}

WaitableTimer::~WaitableTimer()
{
    if (!highResolution_)
        timeEndPeriod(1);
    CloseHandle(handle_);
}

bool WaitableTimer::armAt(TimePoint when, TimePoint now)
{
    // The program's clock is steady_clock, which the timer cannot take as an absolute time
    // (its absolute times are the wall clock's, which the user may set): the time left is
    // given instead, negative in 100 ns units, computed at the moment of arming.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(when - now);
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<std::int64_t>(left.count() / 100, 1);
    return SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) != 0;
}

bool WaitableTimer::takeSignal() { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

}  // namespace flimbrel::win
